#pragma once

// The task page's cards that wait on a person, in their fixed order, each only while it applies:
// an agent waiting on them, the plan to approve, the backlog task to pick up, the change ready to
// merge, and the pull request. The page connects the two signals: a request for changes puts its
// composer into steer mode with the keyboard, and opening the session switches to the Session tab.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageCards.h>

#include <TarvoKit/Wire/Sessions.h>

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;

class TaskDecisionCards final : public QWidget {
    Q_OBJECT

public:
    TaskDecisionCards(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The live activity of the task's worker session while its agent waits on a person, or none.
    // A new activity (another `at`) gives a fresh waiting card.
    void setWaiting(std::optional<Wire::Activity> waiting);
    const std::optional<Wire::Activity>& waiting() const { return m_waiting; }
    // The cards shown, in order.
    const std::vector<DecisionCard>& shownCards() const { return m_shown; }
    QWidget* cardWidget(DecisionCard which) const;

signals:
    // The page puts its composer into steer mode and gives it the keyboard, without animation.
    void requestChanges();
    // The page switches to its Session tab.
    void openSession();

private:
    void refresh();
    QWidget* card(DecisionCard which, const ZezuzozTask& task);
    QWidget* makeCard(DecisionCard which, const ZezuzozTask& task);
    void fillCard(DecisionCard which, QWidget* content, const ZezuzozTask& task);
    QWidget* waitingCard(const ZezuzozTask& task);
    QWidget* mergeCard();

    AppState& m_state;
    std::string m_taskID;
    std::optional<Wire::Activity> m_waiting;
    QVBoxLayout* m_stack = nullptr;
    std::vector<DecisionCard> m_shown;
    std::map<DecisionCard, QWidget*> m_frames;
    std::map<DecisionCard, QWidget*> m_contents;
    // The activity the waiting card was made for.
    std::optional<std::uint64_t> m_waitingAt;
    bool m_waitingAsks = false;
    std::function<void()> m_refreshLater;
};
