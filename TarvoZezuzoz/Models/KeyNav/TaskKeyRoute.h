#pragma once

// What a key press does to keyboard navigation, decided from what the window shows: a pure function,
// so the order of the rules (typing first, then Escape's priorities, then the full view's steps,
// then the cursor over the rows on screen) is checked without a window.

#include <optional>

namespace TaskKeyRoute {

// The keys navigation understands, already told apart from the keys it leaves alone.
enum class Key { up, down, left, right, open, peek, primary, escape };

struct Press {
    Key key;
    // J and K (rather than the arrows) step through tasks in the full view.
    bool letter = false;
};

// What the window around the focused widget shows when the key arrives.
struct Scene {
    // One of the app's main windows, active, with no dialog over it.
    bool navigableWindow = true;
    // Plain keys go to text input: a text field, text view, web view or terminal has focus, or the
    // palette, composer, goal editor or onboarding is open.
    bool typing = false;
    bool lightbox = false;
    bool attesting = false;
    // A task is open in the full view.
    bool focused = false;
    // The task panel is shown and tasks open in the panel.
    bool panelOpen = false;
    bool layoutEmpty = true;
    bool cursor = false;
    bool primary = false;
};

enum class Action { pass, moveUp, moveDown, moveLeft, moveRight, open, peek, primary, stepForward, stepBack, closeFocus, closePanel };

// Pass means the key goes on to the widget with focus, unchanged.
Action route(const Scene& scene, const std::optional<Press>& press);

} // namespace TaskKeyRoute
