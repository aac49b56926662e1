#include "WindowSheets.h"

#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>
#include "ReleaseNotesSheet.h"
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include "ShellTexts.h"

#include <TarvoZezuzoz/Models/Shell/LineStop.h>
#include <TarvoZezuzoz/Views/CheckLog/CheckLogSheet.h>
#include <TarvoZezuzoz/Views/Machines/MachineSetupSheet.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace {

// A new machine's sheet and the sheet editing a machine named "new" are different sheets.
QString machineSheetKey(const MachineSheet& sheet)
{
    return sheet.editing ? QStringLiteral("edit:") + QString::fromStdString(*sheet.editing) : QStringLiteral("new");
}

std::vector<Wire::MergeHold> holdsOf(const AppState& state)
{
    const ZezuzozRecords& client = state.factory();
    return client.feed().mergeHolds();
}

} // namespace

WindowSheets::WindowSheets(ShellCommands& commands, QWidget& window, QObject* parent)
    : QObject(parent), m_commands(commands), m_state(commands.state()), m_window(window)
{
    // Sheets follow their values at once, so a menu item's sheet is up when the item returns.
    connect(&m_state.sheets(), &Sheets::changed, this, &WindowSheets::sync);
    connect(&m_state.goals(), &GoalList::changed, this, &WindowSheets::sync);
    connect(&m_state.palette(), &CommandPalette::changed, this, &WindowSheets::sync);
    connect(&m_state.updater(), &Updater::changed, this, &WindowSheets::sync);
    sync();
}

void WindowSheets::sync()
{
    Updater& updater = m_state.updater();
    present(m_releaseNotes, m_releaseNotesKey, updater.showsReleaseNotes() ? QStringLiteral("releaseNotes") : QString(),
            [this] { return makeReleaseNotes(); }, [&updater] { updater.setShowsReleaseNotes(false); });
    present(m_shortcuts, m_shortcutsKey, m_state.palette().showsKeyboardShortcuts() ? QStringLiteral("shortcuts") : QString(),
            [this] { return makeShortcuts(); }, [this] { m_state.palette().setShowsKeyboardShortcuts(false); });
    present(m_feedback, m_feedbackKey, m_state.sheets().showsFeedback() ? QStringLiteral("feedback") : QString(), [this] { return makeFeedback(); },
            [this] { m_state.sheets().setShowsFeedback(false); });
    const auto& checkLog = m_state.sheets().checkLogShown();
    present(m_checkLog, m_checkLogKey, checkLog ? QString::fromStdString(checkLog->id()) : QString(), [this] { return makeCheckLog(); },
            [this] { m_state.sheets().setCheckLogShown(std::nullopt); });
    const auto& machine = m_state.sheets().machineSheet();
    present(m_machineSetup, m_machineSetupKey, machine ? machineSheetKey(*machine) : QString(),
            [this] { return makeMachineSetup(); }, [this] { m_state.sheets().setMachineSheet(std::nullopt); });
    const auto& archiving = m_state.goals().archiving();
    present(m_archive, m_archiveKey, archiving ? QString::fromStdString(*archiving) : QString(), [this] { return makeArchive(); },
            [this] { m_state.goals().setArchiving(std::nullopt); });
    present(m_restartLine, m_restartLineKey, m_state.sheets().confirmsRestartLine() ? QStringLiteral("restart") : QString(),
            [this] { return makeRestartLine(); }, [this] { m_state.sheets().setConfirmsRestartLine(false); });
    const auto& handed = m_state.sheets().handedSignIn();
    present(m_handedSignIn, m_handedSignInKey, handed ? QString::fromStdString(*handed) : QString(), [this] { return makeHandedSignIn(); },
            [this] { m_state.sheets().declineHandedSignIn(); });
}

void WindowSheets::present(QPointer<QDialog>& slot, QString& key, const QString& wanted, const std::function<QDialog*()>& make,
                           std::function<void()> dismissed)
{
    if (wanted == key && (slot != nullptr) == !wanted.isEmpty())
        return;
    if (QDialog* old = slot) {
        // Closed from outside: its value is already clear or names another item.
        old->disconnect(this);
        old->close();
    }
    slot = nullptr;
    key = wanted;
    if (wanted.isEmpty())
        return;
    QDialog* dialog = make();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    slot = dialog;
    connect(dialog, &QDialog::finished, this, [&slot, &key, dismissed = std::move(dismissed)] {
        slot = nullptr;
        key.clear();
        dismissed();
    });
    dialog->open();
}

QDialog* WindowSheets::makeReleaseNotes()
{
    return new ReleaseNotesSheet(m_state.updater(), m_commands.openUrl, &m_window);
}

QDialog* WindowSheets::makeShortcuts()
{
    return new KeyboardShortcutsSheet(&m_window);
}

QDialog* WindowSheets::makeFeedback()
{
    FeedbackSheet::Hooks hooks = feedbackHooks ? feedbackHooks() : FeedbackSheet::Hooks{};
    auto* sheet = new FeedbackSheet(std::move(hooks), &m_window);
    connect(sheet, &FeedbackSheet::sent, &m_state, [state = &m_state] {
        state->showToast("Thanks! Your feedback is on its way", "checkmark.circle.fill", Palette::merged);
    });
    return sheet;
}

QDialog* WindowSheets::makeCheckLog()
{
    return new CheckLogSheet(m_state, *m_state.sheets().checkLogShown(), m_commands.openUrl, &m_window);
}

QDialog* WindowSheets::makeMachineSetup()
{
    return new MachineSetupSheet(m_state, *m_state.sheets().machineSheet(), &m_window);
}

QDialog* WindowSheets::makeArchive()
{
    const std::string goalID = *m_state.goals().archiving();
    const std::string goal = ZezuzozData::goal(m_state.liveData(), goalID).name;
    std::vector<std::string> ids;
    for (const ZezuzozTask& task : m_state.goals().unfinishedTasks(goalID))
        ids.push_back(task.id);
    auto* box = new QMessageBox(QMessageBox::Warning, ShellTexts::archiveTitle(goal), ShellTexts::archiveTitle(goal), QMessageBox::NoButton,
                                &m_window);
    box->setObjectName(QStringLiteral("ArchiveConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setInformativeText(ShellTexts::archiveMessage(ids));
    struct Choice {
        const char* name;
        // Button titles mark a shortcut letter with "&": a plain "&" is written twice.
        const char* title;
        QMessageBox::ButtonRole role;
        std::optional<Wire::UnfinishedTasks> treatment;
    };
    const Choice choices[] = {{"archive.cleanup", "End Them && Clean Up", QMessageBox::DestructiveRole, Wire::UnfinishedTasks::cleanup},
                              {"archive.cancel", "End Them, Keep Worktrees", QMessageBox::AcceptRole, Wire::UnfinishedTasks::cancel},
                              {"archive.finish", "Let Them Finish", QMessageBox::AcceptRole, Wire::UnfinishedTasks::finish},
                              {"archive.keep", "Don't Archive", QMessageBox::RejectRole, std::nullopt}};
    std::map<QAbstractButton*, Wire::UnfinishedTasks> treatments;
    for (const Choice& choice : choices) {
        QPushButton* button = box->addButton(QString::fromUtf8(choice.title), choice.role);
        button->setObjectName(QString::fromLatin1(choice.name));
        if (choice.treatment) {
            treatments.emplace(button, *choice.treatment);
            continue;
        }
        box->setEscapeButton(button);
        box->setDefaultButton(button);
    }
    // The choice is told before the box reports that it closed, which clears the question.
    connect(box, &QMessageBox::buttonClicked, &m_state, [state = &m_state, treatments](QAbstractButton* clicked) {
        const auto chosen = treatments.find(clicked);
        if (chosen == treatments.end())
            return;
        state->goals().finishArchiving(chosen->second);
        // A goal the factory no longer has cannot be archived: the question is closed all the same.
        state->goals().setArchiving(std::nullopt);
    });
    return box;
}

QDialog* WindowSheets::makeRestartLine()
{
    const std::vector<Wire::MergeHold> holds = holdsOf(m_state);
    std::vector<std::string> repos;
    for (const Wire::MergeHold& hold : holds)
        repos.push_back(hold.repo);
    const QString title = QString::fromStdString(LineStop::liftTitle(repos));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, &m_window);
    box->setObjectName(QStringLiteral("RestartLineAlert"));
    box->setWindowModality(Qt::WindowModal);
    box->setInformativeText(QString::fromStdString(LineStop::liftMessage(holds)));
    QPushButton* lift = box->addButton(QString::fromStdString(LineStop::liftButton(holds.size())), QMessageBox::DestructiveRole);
    lift->setObjectName(QStringLiteral("restartLine.lift"));
    connect(box, &QMessageBox::buttonClicked, &m_commands, [commands = &m_commands, lift](QAbstractButton* clicked) {
        if (clicked == lift)
            commands->restartLine();
    });
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("restartLine.cancel"));
    box->setEscapeButton(cancel);
    box->setDefaultButton(cancel);
    return box;
}

// Another program asked for this sign-in: the window says where it would go, and only a yes
// takes it there. Closing the question in any other way keeps the factory shown.
QDialog* WindowSheets::makeHandedSignIn()
{
    const QString question = QString::fromStdString(m_state.sheets().handedSignInQuestion());
    auto* box = new QMessageBox(QMessageBox::Question, question, question, QMessageBox::NoButton, &m_window);
    box->setObjectName(QStringLiteral("HandedSignInQuestion"));
    box->setWindowModality(Qt::WindowModal);
    box->setInformativeText(QStringLiteral("Another launch of the app asked to sign in to %1. Switch only if you started it yourself.")
                                .arg(QString::fromStdString(*m_state.sheets().handedSignIn())));
    const bool switching = m_state.factory().server().has_value();
    QPushButton* yes = box->addButton(switching ? QStringLiteral("Switch") : QStringLiteral("Sign In"), QMessageBox::AcceptRole);
    yes->setObjectName(QStringLiteral("handedSignIn.yes"));
    // The choice is told before the box reports that it closed, which would decline it.
    connect(box, &QMessageBox::buttonClicked, &m_state, [state = &m_state, yes](QAbstractButton* clicked) {
        if (clicked == yes)
            state->sheets().acceptHandedSignIn();
    });
    QPushButton* no = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("handedSignIn.no"));
    box->setEscapeButton(no);
    box->setDefaultButton(no);
    return box;
}
