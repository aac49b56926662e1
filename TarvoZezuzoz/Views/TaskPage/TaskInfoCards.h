#pragma once

// The task page's reference cards, in their fixed order, each shown only when it has something to
// say: linked work, risk, time, the details card (always), the effort, and the files the plan
// names. Each card is made once and kept while it shows, so what a person does inside one
// (an open picker, a scroll) survives other changes of the task.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageCards.h>

#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;

class TaskInfoCards final : public QWidget {
    Q_OBJECT

public:
    TaskInfoCards(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The cards shown, in order.
    const std::vector<InfoCard>& shownCards() const { return m_shown; }
    // The card a scroll to "time", "details" or "effort" aims at; none when it does not show.
    QWidget* scrollTarget(const QString& identity) const;

private:
    void refresh();
    QWidget* card(InfoCard which, const ZezuzozTask& task);
    QWidget* makeCard(InfoCard which);
    void fillCard(InfoCard which, QWidget* content, const ZezuzozTask& task);

    AppState& m_state;
    std::string m_taskID;
    QVBoxLayout* m_stack = nullptr;
    std::vector<InfoCard> m_shown;
    // The frame shown for each card, and the content inside it that is drawn again from the task.
    std::map<InfoCard, QWidget*> m_frames;
    std::map<InfoCard, QWidget*> m_contents;
};
