#pragma once

// What the person is looking at and doing: the page and task in front, the board preferences, the
// composer, notes, the sidebar's goals, the window's layout, toasts and the actions under way.
// One instance lives as long as the app, on the GUI thread. While signed in to a factory it reads
// and changes the client's state; otherwise it keeps the sample organisation (the `mock` fields)
// and imitates the factory with timed changes.
//
// Each observed field belongs to one group with one signal. Assigning a value equal to the stored
// one tells nobody; a field's follow-up steps (storing a preference, resetting what depends on it)
// still run after every assignment. The actions are split by family into AppState*.cpp files.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/GoalLayout.h>
#include <TarvoZezuzoz/Models/MergeGate.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskRanks.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/TaskCache.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Whose tasks a goal page shows.
enum class GoalTaskFilter { everyone, mine };
std::string_view rawValue(GoalTaskFilter filter);
// A launch word: "mine", "you" or "me" give `mine`; "everyone" or "all" give `everyone`, in any case.
std::optional<GoalTaskFilter> goalTaskFilterFromArgument(std::string_view argument);

// The one message shown at a time. Toasts are told apart by id: the same text twice is two toasts.
struct Toast {
    QUuid id;
    // A symbol name of the app's icon set.
    std::string icon;
    std::string text;
    ColorPair color;

    friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
};

// One proof shown over the whole window.
struct ProofLightbox {
    struct Image {
        QImage image;
        std::string caption;
        // The stored file behind the image, which can be opened outside the app.
        std::optional<std::string> attachment;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Video {
        QUrl url;
        std::optional<QImage> poster;
        std::optional<QSizeF> size;
        std::string caption;
        // Where playback starts, in seconds; from the beginning when 0 or less.
        double at = 0;
        friend bool operator==(const Video&, const Video&) = default;
    };
    struct Page {
        std::string html;
        std::string caption;
        bool scripts = false;
        friend bool operator==(const Page&, const Page&) = default;
    };
    struct Diagram {
        std::string html;
        std::string caption;
        friend bool operator==(const Diagram&, const Diagram&) = default;
    };

    std::variant<Image, Video, Page, Diagram> proof;
    friend bool operator==(const ProofLightbox&, const ProofLightbox&) = default;
};

class AppState final : public QObject {
    Q_OBJECT

public:
    enum class TaskOpening { fullView, panel };
    enum class GoalScope { following, all };

    // An action sent and not yet seen done by the factory; at most one per task.
    struct InFlight {
        enum class Kind { approvePlan, approveChanges, merge, holdMerge };

        Kind kind = Kind::merge;
        // When it was sent, for a person to read.
        Clock::Wall::time_point startedAt;
        // Its age is measured here, so a change of the wall clock neither ends nor prolongs it.
        Clock::Monotonic::time_point started;
        // Tells a mark from the one that replaced it, whatever the clocks say.
        std::uint64_t serial = 0;
    };

    // How long an action may wait for the factory before the person is told.
    static constexpr std::chrono::seconds inFlightLimit{30};
    static constexpr std::chrono::milliseconds toastDuration{3500};
    // How long a demo action seems to take while a scripted demo runs.
    static constexpr std::chrono::milliseconds demoDelay{1200};

    // What the state needs from the program around it.
    struct Services {
        // Goal-page preferences and the palette's recent items.
        DefaultsStore& boardDefaults;
        // The app-wide store, launch arguments included.
        DefaultsStore& appDefaults;
        Clock& clock;
        // The live organisation's goals and people as the client publishes them.
        LiveData& liveData;
    };

    explicit AppState(Services services, QObject* parent = nullptr);
    ~AppState() override;

    // Whether the launch arguments ask for the sample organisation.
    static bool showsMock(const std::vector<std::string>& arguments);
    bool demoLaunch() const { return m_demoLaunch; }

    // Client and mode ---------------------------------------------------------------------------
    ZezuzozClient* client() const { return m_client; }
    // Installs the client's callbacks, each of which does nothing once the state is gone.
    void setClient(ZezuzozClient* client);
    // Signed in to a factory: every two-form member reads and changes the client's state.
    bool isLive() const;
    // Signed in, and the live socket is up.
    bool isConnected() const;
    // The signed-in person: the factory's member in live mode, the sample person otherwise.
    Agent me() const;
    // The factory goal of this name; none in demo mode or when the factory has no such goal.
    const Wire::Goal* factoryGoal(std::string_view name) const;
    // This factory's key for per-factory preferences, or "mockup" in demo mode.
    std::string factoryKey() const;

    // Tasks -----------------------------------------------------------------------------------
    // The client's tasks while signed in, else the sample tasks.
    const std::vector<ZezuzozTask>& tasks() const;
    // Ignored while signed in; otherwise replaces the sample tasks and is always told.
    void setTasks(std::vector<ZezuzozTask> tasks);
    std::uint64_t tasksRevision() const;
    // The task with exactly this id; none for an unknown id, never another task.
    const ZezuzozTask* task(std::string_view id) const;
    // For actions: the task, or none after reporting that no task has the id.
    const ZezuzozTask* taskForAction(std::string_view id, std::string_view action) const;

    // Actions under way ----------------------------------------------------------------------------
    const std::map<std::string, InFlight>& inFlight() const { return m_inFlight; }
    bool isInFlight(std::string_view taskId, InFlight::Kind kind) const;
    bool isBusy() const;
    // Whether the factory's own fields show the action done.
    bool landed(InFlight::Kind kind, const ZezuzozTask& task) const;
    // Marks the action and starts its watchdog; false when the same action is already under way.
    bool beginInFlight(const std::string& taskId, InFlight::Kind kind);
    void endInFlight(const std::string& taskId);
    // The factory refused an action: ends that task's mark when the refusal names it, and shows
    // the factory's text.
    void serverRefused(const std::string& text, const std::optional<std::string>& taskId);
    // During a scripted demo, marks the action and runs it a moment later; false when no script
    // runs and the caller acts at once.
    bool afterDemoDelay(const std::string& taskId, InFlight::Kind kind, std::function<void()> action);
    // Hands a live action's message to the client when the connection is up, else shows the
    // offline toast. True only when the message went out.
    bool sendAction(const Wire::ClientMessage& message);

    // Toasts and lightbox ---------------------------------------------------------------------------
    const std::optional<Toast>& toast() const { return m_toast; }
    void setToast(std::optional<Toast> toast);
    void showToast(std::string text, std::string icon, ColorPair color);
    void showOfflineToast();
    const std::optional<ProofLightbox>& lightbox() const { return m_lightbox; }
    void showLightbox(ProofLightbox lightbox);
    void closeLightbox();

signals:
    void clientChanged();
    void tasksChanged();
    void inFlightChanged();
    void toastChanged();
    void lightboxChanged();

protected:
    // Stores a field and tells its group, only when the value changed.
    template <class T, class U>
    bool assign(T& field, U&& value, void (AppState::*signal)())
    {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        emit(this->*signal)();
        return true;
    }

private:
    void installClientCallbacks();
    void sendFailed(const Wire::ClientMessage& message);
    void watchInFlight(const std::string& taskId, std::uint64_t serial);
    bool countsAsOffline() const;
    void buildSampleTasks();

    DefaultsStore& m_boardDefaults;
    DefaultsStore& m_appDefaults;
    Clock& m_clock;
    LiveData& m_liveData;
    const bool m_demoLaunch;

    QPointer<ZezuzozClient> m_client;

    std::vector<ZezuzozTask> m_mockTasks;
    std::uint64_t m_mockRevision = 0;
    mutable TaskCache m_taskCache;

    std::map<std::string, InFlight> m_inFlight;
    std::uint64_t m_inFlightSerial = 0;
    std::optional<Toast> m_toast;
    std::optional<ProofLightbox> m_lightbox;

public:
    // Task actions (AppStateTasks*.cpp)
    //
    // Each action has a live road (one client message, sent only while connected; the success toast
    // only when it went out) and a demo road (the sample tasks changed in place). An id that names
    // no task is reported and changes nothing, in either mode.

    // Lifecycle (AppStateTasksLifecycle.cpp)
    void startNow(const std::string& id);
    // As startNow, and the factory starts it even when every slot is busy.
    void forceStart(const std::string& id);
    // Before the task `before` names, "top" for the head, none for the end.
    void queue(const std::string& id, const std::optional<std::string>& before);
    // `byZezuzoz`: the automatic merge fired rather than a person.
    void merge(const std::string& id, bool byZezuzoz);
    void sendToBacklog(const std::string& id);
    void retry(const std::string& id);
    void assign(const std::string& id, const std::string& login);
    bool canReassign(const std::string& id) const;
    // The branch to show and copy.
    std::optional<std::string> branch(const std::string& id) const;
    bool isMerging(const ZezuzozTask& task, Clock::Wall::time_point now) const;

    // The factory's part in demo mode (AppStateTasksDemo.cpp)
    void approvePlanInMockup(const std::string& id, bool keepTitle);
    void mergeInMockup(const std::string& id, bool byZezuzoz);

    // Ranking and scheduling (AppStateTasksRanking.cpp)
    // The queued tasks in running order.
    std::vector<ZezuzozTask> queueOrder() const;
    // A goal's drafts in their column's order.
    std::vector<ZezuzozTask> draftOrder(const std::string& goal) const;
    void rankDraft(const std::string& id, const std::optional<std::string>& before);
    // A start before 1970 cannot be sent and is refused with a toast.
    void schedule(const std::string& id, Clock::Wall::time_point at);
    void unschedule(const std::string& id);

    // Merge gate and risk (AppStateTasksRisk.cpp)
    std::optional<RiskAssessment> risk(const ZezuzozTask& task) const;
    MergeGate mergeGate(const ZezuzozTask& task) const;
    // The factory's policy while signed in, else the demo one.
    RiskPolicy policy() const;
    void setPolicy(RiskPolicy policy);
    // Accepted risk by goal name.
    std::map<std::string, RiskAcceptance> acceptances() const;
    void setAcceptances(std::map<std::string, RiskAcceptance> acceptances);

    // Automatic merging (AppStateTasksAutoMerge.cpp)
    static constexpr std::chrono::milliseconds defaultMergeGrace{10'000};
    static constexpr std::chrono::milliseconds mergingShown{1500};
    const std::set<std::string>& autoMerging() const { return m_autoMerging; }
    const std::set<std::string>& heldMerges() const { return m_heldMerges; }
    std::chrono::milliseconds mergeGrace() const { return m_mergeGrace; }
    void setMergeGrace(std::chrono::milliseconds grace) { m_mergeGrace = grace; }
    // Demo mode: starts the countdown of every task in review whose gate lets it merge itself.
    void sweepForAutoMerge();
    void holdMerge(const std::string& id);

signals:
    void autoMergeChanged();
    void riskChanged();

private:
    // A live task action: when connected, the expected change shown at once and the message sent
    // (the change undone when it does not go out); otherwise the offline toast and no change.
    bool sendTaskAction(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                        const Wire::ClientMessage& message);
    // Demo mode: the sample task with this id changed in place; nothing for an unknown id.
    void changeSampleTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change);
    // The shared roads of startNow and forceStart.
    void startSampleNow(const std::string& id);
    void startLive(const std::string& id, bool force);
    // The queued tasks in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> queueRanks(const std::string& moved) const;
    // The goal's drafts in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> draftRanks(const std::string& goal, const std::string& moved) const;
    // Gives the other tasks the ranks they were spread out to (the client's copy while signed in).
    void spreadRanks(const std::vector<TaskRanks::Ranked>& renumbered, double ZezuzozTask::*rank);
    void startCountdown(const std::string& id);
    void endCountdown(const std::string& id);
    void clearCountdown(const std::string& id);
    void setAutoMerging(std::set<std::string> ids);

    std::set<std::string> m_autoMerging;
    std::set<std::string> m_heldMerges;
    std::chrono::milliseconds m_mergeGrace = defaultMergeGrace;
    RiskPolicy m_mockPolicy;
    std::map<std::string, RiskAcceptance> m_mockAcceptances = ZezuzozData::seedAcceptances();
};
