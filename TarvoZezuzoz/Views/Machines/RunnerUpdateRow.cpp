#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Views/Machines/RunnerUpdateRow.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace runnerupdaterowparts {

using Kind = RunnerUpdateRow::Phase::Kind;

constexpr int spacing = 7;
constexpr double fontSize = 12;
constexpr double messageSize = 11.5;
constexpr double markSize = 14;

const QString releasesHelp = QStringLiteral("The runner releases and what changed in each.");
const QString noReleasesHelp = QStringLiteral("This factory's release feed has no runner changelog yet.");

const Wire::Machine* machineWithID(const std::vector<Wire::Machine>& machines, const std::string& id)
{
    const auto found = std::ranges::find(machines, id, &Wire::Machine::id);
    return found == machines.end() ? nullptr : &*found;
}

// The journal of the runner's service, read once when the window opens.
void showJournal(QWidget* parent)
{
    auto* window = new QDialog(parent);
    window->setObjectName(QStringLiteral("runnerLog"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Runner log"));
    window->resize(720, 480);
    auto* column = new QVBoxLayout(window);
    auto* text = new QPlainTextEdit(window);
    text->setReadOnly(true);
    text->setFont(Theme::monospacedFont(12));
    text->setPlainText(QStringLiteral("Reading the runner's log…"));
    column->addWidget(text);
    auto* journal = new QProcess(window);
    journal->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(journal, &QProcess::finished, text, [journal, text] {
        const QString output = QString::fromUtf8(journal->readAll()).trimmed();
        text->setPlainText(output.isEmpty() ? QStringLiteral("The runner's log is empty.") : output);
    });
    QObject::connect(journal, &QProcess::errorOccurred, text, [text](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            text->setPlainText(QStringLiteral("Couldn't read the runner's log: journalctl isn't installed."));
    });
    journal->start(QStringLiteral("journalctl"), {QStringLiteral("--user"), QStringLiteral("--unit"),
                                                   QStringLiteral("tarvo-runner"), QStringLiteral("--lines"),
                                                   QStringLiteral("500"), QStringLiteral("--no-pager")});
    window->show();
}

// Parts added to a widget already on screen show at once, not on the event loop's next turn.
void showLaidOut(QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (QWidget* widget = layout.itemAt(i)->widget())
            widget->show();
}

} // namespace runnerupdaterowparts

RunnerUpdateRow::RunnerUpdateRow(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_line(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("runnerUpdateRow"));
    m_line->setContentsMargins(0, 0, 0, 0);
    m_line->setSpacing(runnerupdaterowparts::spacing);
    connect(&state.factory(), &ZezuzozRecords::machinesChanged, this, &RunnerUpdateRow::scheduleRefresh);
    connect(&state.factory(), &ZezuzozRecords::versionsChanged, this, &RunnerUpdateRow::scheduleRefresh);
    connect(&state.factory(), &ZezuzozRecords::meChanged, this, &RunnerUpdateRow::scheduleRefresh);
    connect(&state.factory(), &ZezuzozRecords::statusChanged, this, &RunnerUpdateRow::scheduleRefresh);
    refresh();
}

void RunnerUpdateRow::setCanUpdate(std::optional<bool> canUpdate)
{
    if (m_canUpdate == canUpdate)
        return;
    m_canUpdate = canUpdate;
    scheduleRefresh();
}

void RunnerUpdateRow::showLog(QWidget* parent)
{
    runnerupdaterowparts::showJournal(parent);
}

void RunnerUpdateRow::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void RunnerUpdateRow::clear()
{
    while (QLayoutItem* item = m_line->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once, so that nothing finds or draws the old parts.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

bool RunnerUpdateRow::canUpdate(const Wire::Machine& machine) const
{
    if (m_canUpdate)
        return *m_canUpdate;
    // Who manages a machine: its owner or an admin, the same people who may share its sessions.
    return LiveSessionRules::canShare(m_state.factory().signedInMember(), &machine);
}

void RunnerUpdateRow::refresh()
{
    ZezuzozRecords& factory = m_state.factory();
    const Wire::Machine* machine =
        runnerupdaterowparts::machineWithID(factory.feed().machines(), m_machineID);
    if (!machine) {
        clear();
        m_shown.reset();
        m_phase.reset();
        hide();
        return;
    }
    m_phase = ZezuzozMachines::updatePhase(*machine, factory.feed().runnerLatest());
    // Most news of a machine (its load, its sessions) leaves the line as it is: its parts are made
    // again only when what they show changes, so a hovered or pressed button and a selected failure
    // message stay under the person's hands.
    Shown shown = shownOf(*machine);
    if (shown != m_shown) {
        m_shown = std::move(shown);
        clear();
        build(*machine);
        runnerupdaterowparts::showLaidOut(*m_line);
    }
    setVisible(m_phase->kind != Phase::Kind::current);
}

RunnerUpdateRow::Shown RunnerUpdateRow::shownOf(const Wire::Machine& machine) const
{
    const auto here = m_state.factory().machines().thisMac();
    return Shown{*m_phase, canUpdate(machine), machine.online, machine.name, !m_state.factory().runnerReleases().empty(),
                 here && here->id == machine.id};
}

void RunnerUpdateRow::build(const Wire::Machine& machine)
{
    using namespace runnerupdaterowparts;
    const Phase& phase = *m_phase;
    const QString version = QString::fromStdString(phase.version.value_or(std::string()));
    switch (phase.kind) {
    case Kind::checking:
    case Kind::installing:
    case Kind::restarting:
        addProgress(QString::fromStdString(phase.progressText().value_or(std::string())));
        return;
    case Kind::outdated:
        addMark("arrow.down.circle"_symbol, Theme::State::awaitingApproval);
        addText(QStringLiteral("Runner ") + version + QStringLiteral(" available"));
        addChangeListLink(QStringLiteral("What's New"));
        m_line->addStretch(1);
        if (canUpdate(machine))
            addUpdateButton(machine, version);
        return;
    case Kind::updated:
        addMark("checkmark.circle.fill"_symbol, Theme::State::merged);
        addText(QStringLiteral("Updated to runner ") + version);
        addChangeListLink(QStringLiteral("What Changed"));
        m_line->addStretch(1);
        return;
    case Kind::upToDate:
        addMark("checkmark.circle"_symbol, Theme::State::merged);
        addText(QStringLiteral("Runner ") + version + QStringLiteral(" is up to date"));
        addChangeListLink(QStringLiteral("What's New"));
        m_line->addStretch(1);
        return;
    case Kind::failed:
        addFailure(machine, phase);
        return;
    case Kind::current:
        return;
    }
}

void RunnerUpdateRow::addMark(Symbol symbol, ThemeColor color)
{
    auto* mark = new SymbolView(symbol, color, runnerupdaterowparts::markSize, this);
    mark->setObjectName(QStringLiteral("runnerUpdate.mark"));
    m_line->addWidget(mark, 0, Qt::AlignVCenter);
}

void RunnerUpdateRow::addText(const QString& text)
{
    using namespace runnerupdaterowparts;
    m_line->addWidget(ThemedLabel::line(text, Theme::text, Theme::font(fontSize), this, QStringLiteral("runnerUpdate.text")), 0, Qt::AlignVCenter);
}

void RunnerUpdateRow::addProgress(const QString& text)
{
    using namespace runnerupdaterowparts;
    // The small indicator at 80 % in the mark's square.
    auto* progress = new Spinner(markSize * 0.8, this);
    progress->setObjectName(QStringLiteral("runnerUpdate.progress"));
    progress->setFixedSize(int(markSize), int(markSize));
    m_line->addWidget(progress, 0, Qt::AlignVCenter);
    addText(text);
    m_line->addStretch(1);
}

void RunnerUpdateRow::addChangeListLink(const QString& title)
{
    using namespace runnerupdaterowparts;
    auto* link = new TextButton(title, this);
    link->setObjectName(QStringLiteral("runnerUpdate.whatsNew"));
    link->setFont(Theme::font(fontSize));
    const bool hasReleases = !m_state.factory().runnerReleases().empty();
    link->setEnabled(hasReleases);
    link->setToolTip(hasReleases ? releasesHelp : noReleasesHelp);
    connect(link, &QAbstractButton::clicked, this, &RunnerUpdateRow::whatsNewRequested);
    m_line->addWidget(link, 0, Qt::AlignVCenter);
}

QAbstractButton* RunnerUpdateRow::addButton(const QString& title, const QString& name)
{
    auto* button = new SecondaryButton(title, this);
    button->setObjectName(name);
    // A long failure message wraps; a button's title never gives way to it.
    button->setMinimumWidth(button->sizeHint().width());
    m_line->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

QAbstractButton* RunnerUpdateRow::addUpdateButton(const Wire::Machine& machine, const QString& latest)
{
    const bool isRetry = m_phase->kind == Phase::Kind::failed;
    auto* button = isRetry ? addButton(QStringLiteral("Retry"), QStringLiteral("runnerUpdate.retry"))
                           : addButton(QStringLiteral("Update"), QStringLiteral("runnerUpdate.update"));
    button->setEnabled(machine.online);
    if (!isRetry)
        button->setToolTip(machine.online ? QStringLiteral("Download, verify and restart into runner ") + latest +
                                                QStringLiteral(". Sessions in tmux keep running.")
                                          : QString::fromStdString(machine.name) + QStringLiteral(" is offline."));
    connect(button, &QAbstractButton::clicked, this, &RunnerUpdateRow::updateRunner);
    return button;
}

void RunnerUpdateRow::addFailure(const Wire::Machine& machine, const Phase& phase)
{
    using namespace runnerupdaterowparts;
    addMark("exclamationmark.triangle.fill"_symbol, Theme::State::cancelled);
    auto* failure = new QWidget(this);
    auto* lines = new QVBoxLayout(failure);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    QString first = QStringLiteral("Couldn't update the runner");
    if (phase.version)
        first += QStringLiteral(" to ") + QString::fromStdString(*phase.version);
    lines->addWidget(ThemedLabel::line(first, Theme::text, Theme::font(fontSize), failure, QStringLiteral("runnerUpdate.text")));
    if (phase.message) {
        auto* message = ThemedLabel::wrapped(QString::fromStdString(*phase.message), Theme::textMuted, Theme::font(messageSize), failure,
            QStringLiteral("runnerUpdate.message"));
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 3);
        lines->addWidget(message);
    }
    // The failure text takes the room the buttons leave, so its message wraps only where it must.
    m_line->addWidget(failure, 1, Qt::AlignVCenter);
    if (!canUpdate(machine))
        return;
    const auto here = m_state.factory().machines().thisMac();
    if (here && here->id == machine.id) {
        auto* log = addButton(QStringLiteral("Show Log"), QStringLiteral("runnerUpdate.showLog"));
        connect(log, &QAbstractButton::clicked, this, [this] { showLog(window()); });
    }
    addUpdateButton(machine, QString());
}

void RunnerUpdateRow::updateRunner()
{
    ZezuzozRecords& factory = m_state.factory();
    const Wire::Machine* machine = runnerupdaterowparts::machineWithID(factory.feed().machines(), m_machineID);
    if (machine)
        factory.machines().updateRunner(*machine);
}
