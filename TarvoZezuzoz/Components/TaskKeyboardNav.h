#pragma once

// Makes a view whose rows are tasks the one the keyboard walks: while the view shows, its rows and
// primary action are the app state's navigation layout. Each view holds its own registration, so
// a view hidden after another one showed leaves the newer registration alone. When rows vanish
// from under the cursor, the cursor moves to the nearest surviving row of the same view.

#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AppState;
class QWidget;

class TaskKeyboardNav final : public QObject {
    Q_OBJECT

public:
    using Primary = std::function<void(const std::string&)>;

    // Follows the view's showing and hiding; the view passes its rows with setLayout. The view holds
    // it as its last member, so its unregistering runs while the whole view still lives.
    TaskKeyboardNav(AppState& state, QWidget& view);
    // A view that goes away while registered takes its rows with it.
    ~TaskKeyboardNav() override;

    // The rows the view shows now, with what A does on the cursor's task.
    void setLayout(TaskKeyNav::Layout layout, Primary primary = nullptr);
    const TaskKeyNav::Layout& layout() const { return *m_layout; }
    bool isRegistered() const;

    void shown();
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::optional<std::uint64_t>& current();
    void registerView();
    void repairCursor(const TaskKeyNav::Layout& before);

    AppState& m_state;
    QWidget& m_view;
    const std::uint64_t m_owner;
    // Shared with the navigation while the view is the registered one.
    std::shared_ptr<const TaskKeyNav::Layout> m_layout = std::make_shared<const TaskKeyNav::Layout>(TaskKeyNav::Layout::empty());
    Primary m_primary;
};
