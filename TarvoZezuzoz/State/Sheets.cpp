// The sheets over the window and onboarding: each field tells `changed` (onboarding's tell
// `onboardingChanged`) only when it changes.

#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <algorithm>

Sheets::Sheets(const DefaultsStore& appDefaults, bool demoLaunch, ZezuzozClient& client, const TaskSource& taskSource, Moves moves)
    : m_demoLaunch(demoLaunch),
      m_client(client),
      m_taskSource(taskSource),
      m_moves(std::move(moves)),
      m_showOnboarding(std::ranges::any_of(onboardingLaunchKeys, [&](const char* key) { return appDefaults.boolValue(key); })),
      m_onboardingCanCancel(appDefaults.boolValue("onboardingFromWorkspace"))
{
}

void Sheets::setGoalSheet(std::optional<MachineSheet> sheet)
{
    assignTelling(*this, m_goalSheet, std::move(sheet), &Sheets::changed);
}

void Sheets::setGoalPrefill(std::optional<Wire::NewGoalIdea> idea)
{
    assignTelling(*this, m_goalPrefill, std::move(idea), &Sheets::changed);
}

void Sheets::setMachineSheet(std::optional<MachineSheet> sheet)
{
    assignTelling(*this, m_machineSheet, std::move(sheet), &Sheets::changed);
}

void Sheets::setPendingTab(std::optional<std::string> tab)
{
    assignTelling(*this, m_pendingTab, std::move(tab), &Sheets::changed);
}

void Sheets::setShowsFeedback(bool shows)
{
    assignTelling(*this, m_showsFeedback, shows, &Sheets::changed);
}

void Sheets::setConfirmsRestartLine(bool confirms)
{
    assignTelling(*this, m_confirmsRestartLine, confirms, &Sheets::changed);
}

void Sheets::setCheckLogShown(std::optional<CheckLogRequest> request)
{
    assignTelling(*this, m_checkLogShown, std::move(request), &Sheets::changed);
}

// Onboarding ----------------------------------------------------------------------------------------

void Sheets::startOnboarding()
{
    m_onboardingAddress.clear();
    setOnboardingCanCancel(m_demoLaunch || m_taskSource.isLive());
    setShowOnboarding(true);
}

void Sheets::signInAgain()
{
    const std::optional<boost::urls::url> server = m_client.server();
    startOnboarding();
    if (!server)
        return;
    m_onboardingAddress = QString::fromUtf8(server->buffer().data(), qsizetype(server->buffer().size()));
    emit onboardingChanged();
}

void Sheets::cancelOnboarding()
{
    setShowOnboarding(false);
}

void Sheets::finishOnboarding(const std::string& workspace)
{
    setShowOnboarding(false);
    std::string text = "Welcome to ";
    text += workspace;
    m_moves.showToast(std::move(text), "hand.wave.fill", Palette::accent);
}

void Sheets::setShowOnboarding(bool show)
{
    assignTelling(*this, m_showOnboarding, show, &Sheets::onboardingChanged);
}

void Sheets::setOnboardingCanCancel(bool canCancel)
{
    assignTelling(*this, m_onboardingCanCancel, canCancel, &Sheets::onboardingChanged);
}
