#pragma once

// The full page of one task: the header, the tab bar and one of three layouts. The session page
// shows the task's agent session; the changes page shows its diff across the whole width; the
// document layout scrolls the header, the stage track and the overview's sections (beside a rail of
// cards when there is room) above the composer bar. The window's router builds one page per task
// id, so a page's tab and scroll belong to that task only.

#include <TarvoZezuzoz/Live/TaskChanges.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/Machines.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class QScrollArea;
class QVariant;
class StateBadge;
class ThemedLabel;
class TaskPageHeader;
class TaskPageMainColumn;
class TaskComposer;
class TaskDecisionCards;
class TaskInfoCards;
class TaskPageTabBar;
struct ZezuzozTask;

class TaskFocusView final : public QWidget {
    Q_OBJECT

public:
    using Tab = TaskPageTab;
    using Form = TaskPageLayout::Form;

    static constexpr int mainWidth = TaskPageLayout::mainWidth;
    static constexpr int railWidth = TaskPageLayout::railWidth;
    static constexpr int pageWidth = TaskPageLayout::pageWidth;
    // The compact page shows the changes at this height inside its one column.
    static constexpr int compactDiffHeight = 720;
    // A jump unfolds its section first and scrolls once the unfolded section has its height.
    static constexpr int jumpScrollDelayMs = 60;
    static constexpr int arrivalScrollDelayMs = 300;
    static constexpr int scrollDurationMs = 300;

    // The scripted demo's notices: their object names a tab, or a section to jump to.
    static inline const QString demoTab = QStringLiteral("TaskFocusView.demoTab");
    static inline const QString demoJump = QStringLiteral("TaskFocusView.demoJump");

    TaskFocusView(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~TaskFocusView() override;

    const std::string& taskID() const { return m_taskID; }
    // The task as the state holds it now; none when the id names no task.
    const ZezuzozTask* task() const;
    AppState& state() const { return m_state; }

    Tab tab() const { return m_tab; }
    // Switching to the tab shown changes nothing.
    void setTab(Tab tab);
    Form form() const { return m_form; }

    // The task's comments, then those posted from this app run.
    std::vector<Comment> comments() const;
    // Signed in, the diff loaded for the task's current change set: none while it loads, when its
    // load failed, or when the loaded one belongs to an older change set.
    DiffFileList diffFiles() const;
    int commitCount() const;
    // The diff of the task's current change set failed to load.
    bool changesFailed() const;
    // The current change set's files are here: the loaded ones while signed in, the samples in demo mode.
    bool diffLoaded() const;
    // Signed in: the task has a worker. In demo mode: a local machine slot runs it.
    bool hasSession() const;
    // Less than the compact width is left beside the sidebar.
    bool compact() const;
    // The activity of the task's live agent session while it waits for a person.
    std::optional<Wire::Activity> waiting() const;
    bool signedIn() const;

    // Opens the section for good and, a moment later, scrolls its top to the top of the page.
    void jump(TaskPageSection section);

    TaskPageHeader* header() const { return m_header; }
    TaskPageTabBar* tabBar() const { return m_tabBar; }
    TaskPageMainColumn* mainColumn() const { return m_mainColumn; }
    QScrollArea* scrollArea() const { return m_scroll; }
    TaskComposer* composer() const { return m_composer; }
    TaskDecisionCards* decisionCardsView() const { return m_decisionCards; }
    TaskInfoCards* infoCards() const { return m_infoCards; }
    // Steer for a task an agent can be steered on, else comment; the composer and cards set it.
    ComposerMode mode() const { return m_mode; }

signals:
    void tabChanged(TaskPageTab tab);
    void formChanged(TaskPageLayout::Form form);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void build();
    QWidget* sessionLayout();
    QWidget* diffLayout();
    QWidget* documentLayout();
    QWidget* pageLayout(QWidget* content);
    QWidget* titleRow();
    void bindTitleRow();
    QWidget* documentBody();
    QWidget* rail();
    QWidget* decisionCards(QWidget* parent);
    QWidget* composerBar();
    QWidget* notFound();
    QWidget* changesView();
    void consumePendingTab();
    void answerDemo(const QString& name, const QVariant& object);
    void scrollToAnchor(const QString& anchor, bool atBottom);
    void scheduleArrivalScroll();
    // Calls `then` once no "Done when" card of the page has rows still to make: a scroll taken
    // while a long list fills lands short of its place.
    void afterFilling(const std::function<void()>& then);
    void stayAtBottomWhileFilling();
    void markSeen();
    Form currentForm() const;
    void loadChanges();
    const TaskChanges* currentChanges() const;

    AppState& m_state;
    // The state may end first when the whole window closes.
    QPointer<QObject> m_stateAlive;
    std::string m_taskID;
    Tab m_tab;
    Form m_form = Form::document;
    bool m_built = false;
    bool m_knownTask = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    std::string m_diffAskedFor;
    std::string m_commitsAskedFor;
    bool m_builtCompact = false;
    QWidget* m_body = nullptr;
    TaskPageHeader* m_header = nullptr;
    // The title row of the Changes and Session pages.
    ThemedLabel* m_rowTitle = nullptr;
    StateBadge* m_rowState = nullptr;
    TaskPageTabBar* m_tabBar = nullptr;
    TaskPageMainColumn* m_mainColumn = nullptr;
    QScrollArea* m_scroll = nullptr;
    TaskDecisionCards* m_decisionCards = nullptr;
    TaskInfoCards* m_infoCards = nullptr;
    TaskComposer* m_composer = nullptr;
    ComposerMode m_mode = ComposerMode::comment;
};
