#include <TarvoZezuzoz/State/TaskOperations.h>
#include "ShellCommands.h"
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <TarvoZezuzoz/State/Navigation.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>

ShellCommands::ShellCommands(AppState& state, QObject* parent)
    : QObject(parent), openUrl([this](const QUrl& url) { m_state.operations().openInBrowser(url); }), m_state(state)
{
    m_state.palette().openSettings = [this] { emit settingsRequested(); };
    m_state.palette().checkForUpdates = [this] { checkForUpdates(); };
}

ShellCommands::~ShellCommands()
{
    m_state.palette().openSettings = nullptr;
    m_state.palette().checkForUpdates = nullptr;
}

void ShellCommands::checkForUpdates()
{
    if (m_state.updater().canUpdate())
        m_state.updater().checkNow();
    else
        openUrl(QUrl(QString::fromLatin1(helpAddress)));
}

bool ShellCommands::canCheckForUpdates() const
{
    return !m_state.updater().canUpdate() || m_state.updater().canCheckNow();
}

void ShellCommands::publishComposer(QWidget* composer, ComposerSubmit submit)
{
    const bool fresh = m_composers.find(composer) == m_composers.end();
    m_composers[composer] = std::move(submit);
    if (fresh)
        connect(composer, &QObject::destroyed, this, [this, composer] { m_composers.erase(composer); });
}

std::optional<ComposerSubmit> ShellCommands::focusedComposer() const
{
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (const auto found = m_composers.find(widget); found != m_composers.end())
            return found->second;
        if (const auto* source = dynamic_cast<const ComposerSubmitSource*>(widget))
            return source->composerSubmit();
    }
    return std::nullopt;
}

ShellCommands::ReturnCommand ShellCommands::returnCommand(const std::optional<ComposerSubmit>& composer) const
{
    return m_state.returnCommand(composer.has_value(), composer && composer->send);
}

QString ShellCommands::returnTitle(const std::optional<ComposerSubmit>& composer) const
{
    if (composer)
        return composer->label;
    if (m_state.composer().isComposing())
        return QStringLiteral("Send to Planning");
    if (m_state.navigation().focusedTask())
        return QStringLiteral("Close Task Full View");
    return QStringLiteral("Open Task Full View");
}

void ShellCommands::performReturn()
{
    const std::optional<ComposerSubmit> composer = focusedComposer();
    switch (returnCommand(composer)) {
    case ReturnCommand::sendComposer:
        composer->send();
        return;
    case ReturnCommand::nothing:
        return;
    case ReturnCommand::sendToPlanning:
        m_state.composer().submitDraft(true);
        return;
    case ReturnCommand::openFocus:
        m_state.openFocus(m_state.navigation().selectedTask());
        return;
    case ReturnCommand::closeFocus:
        closeFocus();
        return;
    }
}

bool ShellCommands::cursorNavigation() const
{
    return !m_state.navigation().navLayout().flat().empty() && !m_state.navigation().focusedTask();
}

void ShellCommands::moveCursor(Direction direction)
{
    if (!cursorNavigation())
        return;
    if (const auto target = TaskKeyNav::move(direction, m_state.navigation().keyboardCursor(), m_state.navigation().navLayout())) {
        m_state.navigation().setKeyboardCursor(*target);
        // The open panel follows the cursor.
        if (m_state.navigation().showInspector() && m_state.navigation().taskOpening() == Navigation::TaskOpening::panel)
            m_state.navigation().setSelectedTask(*target);
    }
}

// Where tasks open in the panel, Return opens the cursor's task there and Space shows or hides it
// there; where they open in the full view, both open it in the full view.
void ShellCommands::openCursor()
{
    if (!hasCursor())
        return;
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::panel)
        m_state.openTask(*m_state.navigation().keyboardCursor());
    else
        m_state.openFocus(*m_state.navigation().keyboardCursor());
}

void ShellCommands::peekCursor()
{
    if (!hasCursor())
        return;
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::panel)
        m_state.toggleTask(*m_state.navigation().keyboardCursor());
    else
        m_state.openFocus(*m_state.navigation().keyboardCursor());
}

void ShellCommands::doPrimary()
{
    if (hasCursor() && m_state.navigation().navPrimary)
        m_state.navigation().navPrimary(*m_state.navigation().keyboardCursor());
}

std::optional<std::string> ShellCommands::neighbour(bool forward) const
{
    const auto& focused = m_state.navigation().focusedTask();
    if (!focused)
        return std::nullopt;
    return TaskKeyNav::neighbour(*focused, m_state.navigation().navList(), forward);
}

bool ShellCommands::canStepTask(bool forward) const
{
    return neighbour(forward).has_value();
}

void ShellCommands::stepTask(bool forward)
{
    const std::optional<std::string> next = neighbour(forward);
    if (!next)
        return;
    m_state.navigation().setSelectedTask(*next);
    m_state.navigation().setFocusedTask(*next);
}

void ShellCommands::startCompose()
{
    m_state.composer().startCompose();
}

void ShellCommands::cancelCompose()
{
    m_state.composer().cancelCompose();
}

void ShellCommands::closeFocus()
{
    m_state.closeFocus();
}

void ShellCommands::restartLine()
{
    const ZezuzozRecords& client = m_state.factory();
    if (!client.isSignedIn())
        return;
    const std::vector<Wire::MergeHold> holds = client.feed().mergeHolds();
    for (const Wire::MergeHold& hold : holds)
        if (!m_state.sendAction(Wire::ClientMessageReposReleaseMerges{hold.repo}))
            return;
}
