#pragma once

// The column beside the composer's brief that tells, while the person types, how the factory reads
// the brief: where the task goes and who works on it (with pickers that edit the draft), the checks
// the builder must prove, the risk under the policy in force and what happens next. It keeps no
// state: every `setReading` rebuilds it from the reading and the app state.

#include <TarvoZezuzoz/Models/BriefReading.h>

#include <QWidget>

class AppState;
class QComboBox;
class QVBoxLayout;

class ZezuzozReadingPanel final : public QWidget {
    Q_OBJECT

public:
    explicit ZezuzozReadingPanel(AppState& state, QWidget* parent = nullptr);

    void setReading(BriefReading reading);
    const BriefReading& reading() const { return m_reading; }

private:
    void rebuild();
    QWidget* header();
    QWidget* detailsCard();
    QWidget* doneWhenCard();
    QWidget* riskCard();
    QWidget* nextCard();
    void addGoalRow(QVBoxLayout& rows);
    void addRepoRow(QVBoxLayout& rows);
    void addAgentRow(QVBoxLayout& rows);
    void addPlannerRow(QVBoxLayout& rows);
    void addTicketsRow(QVBoxLayout& rows);
    void addFromRow(QVBoxLayout& rows);
    void addRunsOnRow(QVBoxLayout& rows);
    void addNotifiesRow(QVBoxLayout& rows);
    bool signedIn() const;

    AppState& m_state;
    BriefReading m_reading;
    QWidget* m_content = nullptr;
};
