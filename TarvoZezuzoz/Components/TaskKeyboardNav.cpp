#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QEvent>
#include <QWidget>

#include <utility>

namespace TaskKeyboardNavOwners {

// Owners are never reused, so a registration outliving its view is never mistaken for another's.
std::uint64_t next()
{
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace TaskKeyboardNavOwners

TaskKeyboardNav::TaskKeyboardNav(AppState& state, QWidget& view)
    : m_state(state), m_view(view), m_owner(TaskKeyboardNavOwners::next())
{
    view.installEventFilter(this);
}

TaskKeyboardNav::~TaskKeyboardNav()
{
    hidden();
}

std::optional<std::uint64_t>& TaskKeyboardNav::current()
{
    static std::optional<std::uint64_t> owner;
    return owner;
}

bool TaskKeyboardNav::isRegistered() const
{
    return current() == m_owner;
}

bool TaskKeyboardNav::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Show)
        shown();
    else if (watched == &m_view && event->type() == QEvent::Hide)
        hidden();
    return QObject::eventFilter(watched, event);
}

// The view shown last is the one the keys walk, whatever was registered before.
void TaskKeyboardNav::shown()
{
    registerView();
}

void TaskKeyboardNav::hidden()
{
    if (!isRegistered())
        return;
    current().reset();
    m_state.navigation().navPrimary = nullptr;
    m_state.navigation().setNavLayout(TaskKeyNav::Layout::empty());
}

void TaskKeyboardNav::registerView()
{
    current() = m_owner;
    m_state.navigation().navPrimary = m_primary;
    m_state.navigation().setNavLayout(m_layout);
}

void TaskKeyboardNav::setLayout(TaskKeyNav::Layout layout, Primary primary)
{
    m_primary = std::move(primary);
    if (layout == *m_layout) {
        if (isRegistered())
            m_state.navigation().navPrimary = m_primary;
        return;
    }
    const std::shared_ptr<const TaskKeyNav::Layout> before =
        std::exchange(m_layout, std::make_shared<const TaskKeyNav::Layout>(std::move(layout)));
    // A view that is not the registered one never takes over; an unclaimed keyboard goes to the view
    // on screen.
    if (isRegistered() || (!current() && m_view.isVisible()))
        registerView();
    repairCursor(*before);
}

// Only a cursor that was on this view's rows follows them: a cursor on another view's task stays.
void TaskKeyboardNav::repairCursor(const TaskKeyNav::Layout& before)
{
    const std::optional<std::string>& cursor = m_state.navigation().keyboardCursor();
    if (!cursor || !before.contains(*cursor) || m_layout->contains(*cursor))
        return;
    m_state.navigation().setKeyboardCursor(TaskKeyNav::survivor(cursor, before.flat(), m_layout->flat()));
}
