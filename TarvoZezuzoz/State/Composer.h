#pragma once

// The new-task composer: the draft, the one draft set aside while another is written, the drafts
// kept per factory across launches, the goal a fresh draft starts in, drafting with an agent on the
// factory, and sending the draft as a task (one message while live, a sample task in demo mode).

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/State/NewTaskGoal.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ClientMessageTasks.h>
#include <TarvoKit/Wire/Planning.h>

#include <QObject>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DefaultsStore;
class DemoOrganisation;
class GoalList;
class InboxState;
class LiveData;
class Navigation;
class NotesAndDocs;
class TaskSource;
class ZezuzozClient;

class Composer final : public QObject {
    Q_OBJECT

public:
    // `taskGoalDefaults` keeps the drafts and the last goal a task went to.
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
        std::function<void()> closeFocus;
        std::function<void(Destination)> setDestination;
        std::function<void(std::vector<ZezuzozTask>)> setTasks;
        std::function<void(const std::string&)> openFocus;
    };

    // The goal offered first follows `navigation`'s page and task and `goals`' follows, the last goal
    // picked is kept in `taskGoalDefaults`; a sample task sent marks the inbox, the note it came from
    // and the intake request it answers.
    Composer(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, DefaultsStore& taskGoalDefaults, const Navigation& navigation,
        const GoalList& goals, NotesAndDocs& notesAndDocs, InboxState& inbox, DemoOrganisation& demo, Moves moves);

    bool isComposing() const { return m_isComposing; }
    void setComposing(bool composing);
    const ComposeDraft& draft() const { return m_draft; }
    // A changed draft is stored for this factory once its drafts were loaded.
    void setDraft(ComposeDraft draft);
    const std::optional<ComposeDraft>& parkedDraft() const { return m_parkedDraft; }
    void setParkedDraft(std::optional<ComposeDraft> draft);
    const std::optional<std::string>& unsentDraftKey() const { return m_unsentDraftKey; }
    // Loads this factory's stored drafts, once per factory.
    void syncUnsentDraft();
    // A written draft waits outside the closed composer.
    bool hasUnsentDraft() const;
    int composeFocusRequest() const { return m_composeFocusRequest; }
    // Unsent text of the task page's composer, under keys that composer chooses.
    const std::map<std::string, std::string>& composerDrafts() const { return m_composerDrafts; }
    void setComposerDrafts(std::map<std::string, std::string> drafts);
    DefaultsStore& taskGoalDefaults() const { return *m_taskGoalDefaults; }
    // Reloads the drafts from the new store.
    void setTaskGoalDefaults(DefaultsStore& defaults);
    // When set, the goals the composer offers instead of the active goals.
    const std::optional<std::vector<Goal>>& taskGoalGoals() const { return m_taskGoalGoals; }
    void setTaskGoalGoals(std::optional<std::vector<Goal>> goals);

    NewTaskGoal newTaskGoal() const;
    // A plain call reopens the draft on hand; a seeded one sets the written draft aside first.
    void startCompose(std::optional<std::string> goal = std::nullopt, std::string title = {}, std::string body = {},
                      std::optional<QUuid> fromNote = std::nullopt);
    void discardDraft();
    void saveDraftAsNote();
    // Closes the composer and keeps the draft.
    void cancelCompose();
    // The agents the factory's machines have installed: "claude" first, always.
    std::vector<std::string> liveAgents() const;
    // The goal's draft tasks in the person's order.
    std::vector<ZezuzozTask> draftOrder(std::string_view goal) const;
    // A new demo task id in the numbering of `like`.
    std::string nextTaskID(std::string_view like) const;

    // AI drafting (live only, ComposerAIDraft.cpp) -------------------------------------------------------
    const std::optional<std::string>& aiDraftID() const { return m_aiDraftID; }
    // The factory's record of the AI draft asked for.
    const Wire::Draft* aiDraft() const;
    // Asked for, and its ready result not yet in the composer.
    bool aiDraftPending() const;
    bool watchingAIDraft() const { return m_watchingAIDraft; }
    void setWatchingAIDraft(bool watching);
    void draftWithAI();
    void applyAIDraft();
    void continueAIDraft(const std::string& goal);
    void cancelAIDraft();
    // The socket took the start and then failed to send it: the draft it began ends, unless a newer
    // one has replaced it since.
    void forgetUnsentAIDraft(const Wire::ClientMessage& message);

    // Sending the composer's task (ComposerSubmit.cpp) ---------------------------------------------------
    // Live, the draft is finished only when the message went out; otherwise it stays as typed.
    void submitDraft(bool sendToPlanning);
    // The agent that will plan a draft.
    Agent assignee(const ComposeDraft& draft) const;
    // How many tasks the agent is planning or building.
    int load(const Agent& agent) const;
    // A task message the socket took and then failed to send: the draft it came from comes back, so
    // nothing the person typed is lost.
    void restoreUnsentCreate(const Wire::ClientMessage& message);

signals:
    void changed();
    void aiDraftChanged();

private:
    void doneWithDraft();
    void openComposer();
    void setAIDraftID(std::optional<std::string> id);
    void setAppliedAIDraft(std::optional<std::string> id);
    std::vector<Goal> offeredGoals() const;
    void submitLive(bool sendToPlanning, const std::string& title);
    void submitDemo(bool sendToPlanning, const std::string& title);

    ZezuzozClient& m_client;
    const LiveData& m_liveData;
    const TaskSource& m_taskSource;
    const Navigation& m_navigation;
    const GoalList& m_goals;
    NotesAndDocs& m_notesAndDocs;
    InboxState& m_inbox;
    DemoOrganisation& m_demo;
    Moves m_moves;
    bool m_isComposing = false;
    ComposeDraft m_draft;
    std::optional<ComposeDraft> m_parkedDraft;
    std::optional<std::string> m_unsentDraftKey;
    int m_composeFocusRequest = 0;
    std::map<std::string, std::string> m_composerDrafts;
    DefaultsStore* m_taskGoalDefaults;
    std::optional<std::vector<Goal>> m_taskGoalGoals;
    std::optional<std::string> m_aiDraftID;
    std::optional<std::string> m_appliedAIDraft;
    bool m_watchingAIDraft = false;
    // The last task sent and the draft it came from, put back when the socket fails to send it.
    std::optional<std::pair<Wire::ClientMessageTaskCreate, ComposeDraft>> m_lastCreate;
};
