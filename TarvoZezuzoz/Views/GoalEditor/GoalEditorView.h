#pragma once

// The goal editor: over the main window's content while a goal is being created or changed. A
// header with Cancel and the Save button, the failure line, the section rail, and the scrolling
// form of five section cards. A save sends one "goal.save" and counts as saved only when the
// factory's update for that goal arrives; a refusal or 15 seconds without an answer (counted on the
// clock that runs through a suspend) keep everything typed and say why.

#include <TarvoZezuzoz/Models/GoalEditor/GoalEditorForm.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/Goals.h>

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppState;
class ZezuzozRecords;
class QAbstractButton;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ThemedLabel;
class AgentAvatar;
struct Agent;

namespace EditorParts {
class AccentButton;
class ColorDisc;
class FailureLine;
class RailRow;
class SectionCard;
class SwatchCell;
} // namespace EditorParts

class GoalEditorView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds answerLimit{15};

    // `goalID` names the goal being edited; none creates a goal (from the shell's suggested idea,
    // when there is one).
    GoalEditorView(AppState& state, std::optional<std::string> goalID, QWidget* parent = nullptr);
    ~GoalEditorView() override;

    const GoalEditor::Form& form() const { return m_form; }
    bool saving() const { return m_saving; }
    const std::optional<std::string>& failure() const { return m_failure; }
    // The goal being edited as the factory last sent it; none while creating.
    const Wire::Goal* editing() const;

    void save();
    void cancel();
    void fill(const std::string& field, const std::string& value);
    // Scrolls the form so the section's card is at the top: gliding there from the rail, at once
    // when the scripted demo asks.
    enum class Scroll { glide, atOnce };
    void jumpTo(GoalEditor::Section section, Scroll how);
    void showFailureRow(bool shows);
    QWidget* sectionCard(GoalEditor::Section section) const;
    // Applies a pending refresh at once.
    void flush();

    // The widgets the bindings set.
    struct Fields;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The section rail's width with its titles, and folded to its markers.
    static constexpr int railInset = 14;
    static constexpr int railWidth = 210;

    std::optional<Wire::Member> me() const;
    std::vector<Wire::Member> members() const;
    // A goal id the factory does not hold makes a new goal, as no id does.
    bool creating() const { return !editing(); }
    bool mayEditPrompts() const;

    void change(const std::function<void(GoalEditor::Form&)>& edit);
    void refresh();

    QWidget* header();
    QWidget* failureRow();
    QWidget* rail();
    QWidget* formScroll();
    // The rail folds to its markers where beside it the form would be narrower than its widest row.
    void fitRail();
    QWidget* intro();
    QWidget* basics();
    QWidget* code();
    QWidget* repoPicker();
    QWidget* teamAndDue();
    QLayout* buildLead(QWidget& holder);
    QLayout* buildTeam(QWidget& holder);
    QLayout* buildDue(QWidget& holder);
    // Fill the lead, team and due date menus as they open.
    void offerLeads();
    void offerTeams();
    void offerDue();
    QWidget* look();
    QWidget* agentInstructions();
    QWidget* roleCard(std::size_t index);

    void bindHeader();
    void bindBasics();
    void bindCode();
    void bindRepoRows();
    void bindTeam();
    void bindLook();
    void bindPrompts();

    void pickCustomColor();
    void openPromptSettings();

    // The wait for the factory's answer.
    void stopSavingOnClient();
    void goalsArrived();
    void answerArrived();
    void closeSaved(const std::string& savedID);
    void noticeArrived();
    void checkAnswerLimit(std::uint64_t wait);
    void endWait();

    AppState& m_state;
    std::optional<std::string> m_goalID;
    GoalEditor::Form m_form;
    bool m_saving = false;
    std::optional<std::string> m_failure;
    // What the waiting save sent and its request id, the goals there were then, and when the wait
    // gives up; the save that last timed out, whose id the same goal sent again reuses.
    Wire::Goal m_sent;
    std::string m_requestID;
    std::optional<GoalEditor::SentSave> m_timedOut;
    std::set<std::string> m_idsBefore;
    int m_seenGoalUpdates = 0;
    std::uint64_t m_wait = 0;
    Clock::Monotonic::time_point m_deadline;
    // The reader a save went through, until the save is over; it may go before this view.
    QPointer<ZezuzozRecords> m_reader;

    std::unique_ptr<Fields> m_fields;
    CoalescedCall m_refresh;
};
