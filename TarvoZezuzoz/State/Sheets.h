#pragma once

// The sheets and popovers over the window: the goal and machine sheets, the feedback form, stopping
// and restarting the line, the check log, onboarding and a sign-in another launch handed over. The
// tab the next task page opens on waits here too.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/Shell/LineStop.h>
#include <TarvoZezuzoz/State/StopLineChoice.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <TarvoKit/Wire/Forward.h>
#include <TarvoKit/Wire/Planning.h>

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DefaultsStore;
class TaskSource;
class ZezuzozClient;

class Sheets final : public QObject {
    Q_OBJECT

public:
    // The launch keys, any of which opens onboarding at launch.
    static constexpr std::array<const char*, 3> onboardingLaunchKeys{"onboarding", "onboardingAuto", "onboardingFromWorkspace"};

    // Onboarding opens at launch when the app-wide store asks for it.
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
        std::function<bool(const Wire::ClientMessage&)> sendAction;
        std::function<std::optional<std::string>()> currentGoalID;
    };

    // Reads which launch keys ask for onboarding from `appDefaults`; `demoLaunch` is whether the
    // launch asked for the sample organisation.
    Sheets(const DefaultsStore& appDefaults, bool demoLaunch, ZezuzozClient& client, const TaskSource& taskSource, Moves moves);

    const std::optional<MachineSheet>& goalSheet() const { return m_goalSheet; }
    void setGoalSheet(std::optional<MachineSheet> sheet);
    // What a new goal's sheet starts from.
    const std::optional<Wire::NewGoalIdea>& goalPrefill() const { return m_goalPrefill; }
    void setGoalPrefill(std::optional<Wire::NewGoalIdea> idea);
    const std::optional<MachineSheet>& machineSheet() const { return m_machineSheet; }
    void setMachineSheet(std::optional<MachineSheet> sheet);
    // The tab the next task page opens on.
    const std::optional<std::string>& pendingTab() const { return m_pendingTab; }
    void setPendingTab(std::optional<std::string> tab);
    bool showsFeedback() const { return m_showsFeedback; }
    void setShowsFeedback(bool shows);
    bool confirmsRestartLine() const { return m_confirmsRestartLine; }
    void setConfirmsRestartLine(bool confirms);
    const std::optional<CheckLogRequest>& checkLogShown() const { return m_checkLogShown; }
    void setCheckLogShown(std::optional<CheckLogRequest> request);

    // Stopping the line (SheetsLineStop.cpp), signed in only; each reads the factory's goals,
    // repositories and holds as they are now.
    bool showsStopTheLine() const { return m_showsStopTheLine; }
    // Closing the popover forgets a stop that went out part way.
    void setShowsStopTheLine(bool shows);
    const std::string& stopLineReason() const { return m_stopLineReason; }
    void setStopLineReason(std::string reason);
    // None until the person picks what to stop.
    const std::optional<LineStop::Target>& stopLineTarget() const { return m_stopLineTarget; }
    void setStopLineTarget(std::optional<LineStop::Target> target);
    // What the picker offers: the repository of the goal in view first.
    std::vector<std::string> stopLineOffered() const;
    // The target picked, else the first repository offered; none when nothing is offered.
    std::optional<LineStop::Target> stopLineChosen() const;
    // What stopping the chosen target would newly hold.
    std::vector<std::string> stopLineToHold() const;
    // The picker's entries in order: each offered repository, marked " (on hold)" when held, then
    // "All goal repos (<n>)" when the goals name at least two.
    std::vector<StopLineChoice> stopLineChoices() const;
    // Holds merges into every repository of the chosen target with the trimmed reason, then
    // forgets the reason and the target and closes the popover. False, changing nothing, for a
    // reason that is empty or too long, when everything chosen is held already, or offline; false
    // too when the connection drops part way, keeping the reason, the target and what went out.
    bool stopTheLine();
    // Each repository's result while a stop that went out part way is in the popover.
    std::optional<std::string> stopLineSummary() const;

    // Onboarding ----------------------------------------------------------------------------------------
    void startOnboarding();
    // Onboarding to sign in to the current factory again, its address filled in.
    void signInAgain();
    void cancelOnboarding();
    // Closes onboarding after a sign-in and greets the person.
    void finishOnboarding(const std::string& workspace);
    bool showOnboarding() const { return m_showOnboarding; }
    void setShowOnboarding(bool show);
    bool onboardingCanCancel() const { return m_onboardingCanCancel; }
    // The address onboarding begins with; empty for a factory still to be named.
    const QString& onboardingAddress() const { return m_onboardingAddress; }
    void setOnboardingCanCancel(bool canCancel);
    // Whether onboarding, just opened at its address, starts signing in there at once; asked once.
    bool takeOnboardingStart() { return std::exchange(m_onboardingStarts, false); }

    // A sign-in another launch handed over ("-signInTo"), asked in the window (SheetsHandedSignIn.cpp).
    // Any program of the person's can launch the app, so nothing is sent to that address and the
    // window keeps its factory until the person says yes. The address as the sign-in reads it.
    const std::optional<std::string>& handedSignIn() const { return m_handedSignIn; }
    // Asks the person; the reason when it cannot be asked: the address is no factory's, or the
    // window is asking about another one.
    std::optional<std::string> askHandedSignIn(std::string_view address);
    // "Switch from <current> to <address>?", or "Sign in to <address>?" with no factory signed in.
    std::string handedSignInQuestion() const;
    // Yes: onboarding at that address, signing in there at once; the factory changes only once the
    // factory approves. No: nothing changes.
    void acceptHandedSignIn();
    void declineHandedSignIn();

signals:
    void changed();
    void onboardingChanged();

private:
    const bool m_demoLaunch;
    ZezuzozClient& m_client;
    const TaskSource& m_taskSource;
    Moves m_moves;
    std::optional<MachineSheet> m_goalSheet;
    std::optional<Wire::NewGoalIdea> m_goalPrefill;
    bool m_showOnboarding = false;
    bool m_onboardingCanCancel = false;
    QString m_onboardingAddress;
    bool m_onboardingStarts = false;
    std::optional<std::string> m_handedSignIn;
    std::optional<MachineSheet> m_machineSheet;
    std::optional<std::string> m_pendingTab;
    bool m_showsFeedback = false;
    bool m_showsStopTheLine = false;
    std::string m_stopLineReason;
    std::optional<LineStop::Target> m_stopLineTarget;
    LineStop::Attempt m_stopLineAttempt;
    bool m_confirmsRestartLine = false;
    std::optional<CheckLogRequest> m_checkLogShown;
};
