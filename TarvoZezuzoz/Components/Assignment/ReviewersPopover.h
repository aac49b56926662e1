#pragma once

// The popover in which a person asks teammates to review a task's change (while it is in review)
// or to approve its plan (before): the people with a login but the owner, those already asked
// first with a check mark, each group by name, a mark on those who approved. A click or Return
// asks or withdraws one person at once through the app state (`task.requestReviewers`, by login)
// and the popover stays open, so several can be asked in a row. While open it follows the task and
// the people, keeping what was typed and the row under the keyboard.

#include <TarvoZezuzoz/Components/Assignment/FilterPopover.h>
#include <TarvoZezuzoz/Models/Assignment/ReviewerRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <string>
#include <vector>

class AppState;

class ReviewersPopover final : public FilterPopover {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 280;

    ReviewersPopover(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    const std::vector<ReviewerMatch>& matches() const { return m_matches; }
    // Asks the person of the match at `index` or withdraws their request; the popover stays.
    void toggle(std::size_t index);
    void refresh();

private:
    FilterRow* makeRow(std::size_t index, QWidget* parent) const;

    AppState& m_state;
    std::string m_taskID;
    std::vector<ReviewerMatch> m_matches;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
