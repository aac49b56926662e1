#pragma once

// The popover in which a person gives a task to someone: the people with a login (only the person
// using the app when they may not hand the task on), the owner first with a check mark, then the
// person using the app, then everyone by name. Typing filters by name or login; a pick assigns by
// login through the app state and closes. While open it follows the people, the task and the
// state's assignment request, keeping what was typed and the row under the keyboard. The scripted
// demo names the task in `assigningTask`, types into `assignQuery` and posts "AssignPopover.demoPick".

#include <TarvoZezuzoz/Components/Assignment/FilterPopover.h>
#include <TarvoZezuzoz/Models/Assignment/AssignRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <string>
#include <vector>

class AppState;

class AssignPopover final : public FilterPopover {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 280;
    static constexpr const char* demoPick = "AssignPopover.demoPick";

    AssignPopover(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~AssignPopover() override;

    const std::string& taskID() const { return m_taskID; }
    const std::vector<AssignMatch>& matches() const { return m_matches; }
    // Gives the task to the match at `index` of the matches shown and closes; nothing outside them.
    void pick(std::size_t index);
    void refresh();

private:
    FilterRow* makeRow(std::size_t index, QWidget* parent) const;
    void followRequest();
    void demoPosted(const QString& name, const QVariant& object);
    void leaveRequest();

    AppState& m_state;
    std::string m_taskID;
    std::vector<AssignMatch> m_matches;
    // Closed, and the request it answered ended with it.
    bool m_closed = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
