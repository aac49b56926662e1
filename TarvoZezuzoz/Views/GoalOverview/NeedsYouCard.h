#pragma once

// One task that waits on the person, on the overview's needs-you grid: why it waits, in the
// colour of its reason, and one button that opens the task where the person acts. The card
// follows its entry in place; it is kept for as long as the task waits.

#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>

#include <QWidget>

class AppState;
class AvatarPair;
class PrimaryButton;
class QHBoxLayout;
class SymbolView;
class TaskClicks;
class ThemedLabel;

class NeedsYouCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 280;

    NeedsYouCard(AppState& state, GoalOverviewSections::Waiting waiting, QWidget* parent = nullptr);

    void present(GoalOverviewSections::Waiting waiting);
    const GoalOverviewSections::Waiting& waiting() const { return m_waiting; }
    PrimaryButton& button() const { return *m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void act();
    void rebuildButton();
    bool selected() const;

    AppState& m_state;
    GoalOverviewSections::Waiting m_waiting;
    TaskClicks* m_clicks;
    SymbolView* m_icon;
    ThemedLabel* m_id;
    ThemedLabel* m_stateName;
    ThemedLabel* m_updated;
    QHBoxLayout* m_headerRow;
    AvatarPair* m_people = nullptr;
    ThemedLabel* m_title;
    ThemedLabel* m_why;
    PrimaryButton* m_button = nullptr;
    QHBoxLayout* m_buttonRow;
    // Whether the card was last drawn as the selected task.
    bool m_paintedSelected = false;
};
