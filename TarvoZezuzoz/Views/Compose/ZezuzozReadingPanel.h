#pragma once

// The column beside the composer's brief that tells, while the person types, how the factory reads
// the brief: where the task goes and who works on it (with pickers that edit the draft), the checks
// the builder must prove, the risk under the policy in force and what happens next. It keeps no
// state: it is rebuilt from the reading and the app state whenever something it shows changed, and
// only then, so a picker a person holds open stays open while unrelated state moves on.

#include <TarvoZezuzoz/Models/Compose/BriefReading.h>
#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>
#include <TarvoZezuzoz/Models/RiskModel.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;

class ZezuzozReadingPanel final : public QWidget {
    Q_OBJECT

public:
    explicit ZezuzozReadingPanel(AppState& state, QWidget* parent = nullptr);

    void setReading(BriefReading reading);
    const BriefReading& reading() const { return m_reading; }

private:
    // Everything the panel shows, to tell whether a rebuild would change anything.
    struct Inputs {
        BriefReading reading;
        ComposeDraft draft;
        RiskPolicy policy;
        bool signedIn = false;
        std::vector<std::string> goals;
        std::vector<std::string> repos;
        std::vector<std::string> agents;
        std::vector<int> loads;
        std::string assignee;
        bool fromFound = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs inputs() const;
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
    std::optional<Inputs> m_shown;
    QWidget* m_content = nullptr;
};
