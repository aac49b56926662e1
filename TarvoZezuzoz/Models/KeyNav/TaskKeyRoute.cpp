#include <TarvoZezuzoz/Models/KeyNav/TaskKeyRoute.h>

namespace TaskKeyRoute {

namespace {

// A lightbox and an attestation handle Escape themselves; otherwise it closes the full view first,
// then the task panel.
Action routeEscape(const Scene& scene)
{
    if (scene.lightbox || scene.attesting)
        return Action::pass;
    if (scene.focused)
        return Action::closeFocus;
    if (scene.panelOpen)
        return Action::closePanel;
    return Action::pass;
}

// In the full view only J and K step; the arrows and the other keys belong to the view.
Action routeFocused(const Press& press)
{
    if (!press.letter)
        return Action::pass;
    if (press.key == Key::down)
        return Action::stepForward;
    if (press.key == Key::up)
        return Action::stepBack;
    return Action::pass;
}

Action routeRows(const Scene& scene, Key key)
{
    switch (key) {
    case Key::up: return Action::moveUp;
    case Key::down: return Action::moveDown;
    case Key::left: return Action::moveLeft;
    case Key::right: return Action::moveRight;
    case Key::open: return scene.cursor ? Action::open : Action::pass;
    case Key::peek: return scene.cursor ? Action::peek : Action::pass;
    case Key::primary: return scene.cursor && scene.primary ? Action::primary : Action::pass;
    case Key::escape: return Action::pass;
    }
    return Action::pass;
}

} // namespace

Action route(const Scene& scene, const std::optional<Press>& press)
{
    if (!scene.navigableWindow || scene.typing || !press)
        return Action::pass;
    if (press->key == Key::escape)
        return routeEscape(scene);
    if (scene.focused)
        return routeFocused(*press);
    if (scene.layoutEmpty)
        return Action::pass;
    return routeRows(scene, press->key);
}

} // namespace TaskKeyRoute
