#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/RunnerSettings.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/Views/Machines/MachineSettingsSheet.h>
#include <TarvoZezuzoz/Views/Machines/RunnerChangesSheet.h>
#include <TarvoZezuzoz/Views/Machines/RunnerUpdateRow.h>
#include <TarvoZezuzoz/Views/Settings/RunnerCheckRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTile.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace runnersettingsparts {

using SettingsUpdatePhase = ZezuzozMachines::RunnerUpdatePhase;

bool inProgress(const SettingsUpdatePhase& phase)
{
    return phase.kind == SettingsUpdatePhase::Kind::installing || phase.kind == SettingsUpdatePhase::Kind::restarting || phase.kind == SettingsUpdatePhase::Kind::checking;
}

bool hasOutcome(const SettingsUpdatePhase& phase)
{
    return phase.kind == SettingsUpdatePhase::Kind::updated || phase.kind == SettingsUpdatePhase::Kind::upToDate || phase.kind == SettingsUpdatePhase::Kind::failed;
}

// Why this computer cannot be added: the app finds no runner of its own to run.
QString noRunnerText()
{
    return QStringLiteral("This copy of Tarvo Zezuzoz has no runner (tarvo-runner) beside it or in its install folder, so it can't add this "
                          "computer.");
}

} // namespace runnersettingsparts

using namespace runnersettingsparts;

RunnerSettings::RunnerSettings(AppState& state, QWidget* parent) : RunnerSettings(state, LocalRunner::forThisApp(), parent) {}

RunnerSettings::RunnerSettings(AppState& state, std::optional<QString> runner, QWidget* parent)
    : QWidget(parent), m_state(state), m_runner(std::move(runner))
{
    setObjectName(QStringLiteral("RunnerSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Runner"),
                                  QStringLiteral("This computer runs factory sessions in the background, starting at login. These settings are the "
                                                 "same ones as on Machines."),
                                  this);
    layout->addWidget(pane);
    // The pages in one column, only the current one shown: the column is as tall as that page, so a
    // short page is not stretched to the height of the tallest.
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("runner"), QStringLiteral("Connect to a factory first.")}, pane, {},
        SettingsFactoryBody::Height::shown);
    m_pages = new QWidget(m_body);
    m_pages->setObjectName(QStringLiteral("runner.pages"));
    auto* pages = new QVBoxLayout(m_pages);
    pages->setContentsMargins(0, 0, 0, 0);
    m_thisComputer = buildThisComputer();
    m_elsewhere = new QWidget(m_pages);
    auto* elsewhere = new QVBoxLayout(m_elsewhere);
    elsewhere->setContentsMargins(0, 0, 0, 0);
    auto* elsewhereSection = new SettingsSection(std::nullopt, std::nullopt, m_elsewhere);
    m_elsewhereRow = new SettingsRow(QString(), std::nullopt, elsewhereSection);
    m_elsewhereRow->setObjectName(QStringLiteral("runner.elsewhere"));
    elsewhereSection->addRow(m_elsewhereRow);
    elsewhere->addWidget(elsewhereSection);
    m_addPage = buildAddPage();
    for (QWidget* page : {m_thisComputer, m_elsewhere, m_addPage})
        pages->addWidget(page);
    m_body->setBody(*m_pages);
    pane->add(m_body);
    connect(&m_runner, &LocalRunner::step, this, [this](const QString& text) {
        m_adding = text + QStringLiteral("\u2026");
        refresh();
    });
    connect(&m_runner, &LocalRunner::finished, this, &RunnerSettings::added);
    for (const auto signal : {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::versionsChanged, &ZezuzozRecords::meChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.factory().machines(), &ZezuzozMachines::runnerChecksChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

// A finished check's answer goes with the page; a pending one stays with the client.
RunnerSettings::~RunnerSettings()
{
    if (m_shownMachine)
        m_state.factory().machines().clearRunnerCheck(*m_shownMachine);
}

QWidget* RunnerSettings::buildThisComputer()
{
    auto* page = new QWidget(m_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);
    auto* section = new SettingsSection(QStringLiteral("This computer"), std::nullopt, page);
    auto* header = new SettingsBlock(8, section);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(new SettingsTile("laptopcomputer"_symbol, ThemeColor::hex(0x8E8E93, 0x8E8E93), 32, header));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_name = ThemedLabel::line(QString(), Theme::text, Theme::monospacedFont(13, QFont::DemiBold), header, QStringLiteral("runner.name"));
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(5);
    m_status = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), header, QStringLiteral("runner.status"));
    m_whatsNew = new QPushButton(QStringLiteral("What's New"), header);
    m_whatsNew->setObjectName(QStringLiteral("runner.whatsNew"));
    m_whatsNew->setFlat(true);
    connect(m_whatsNew, &QPushButton::clicked, this, [this] {
        const ZezuzozRecords& factory = m_state.factory();
        const auto machine = factory.machines().thisMac();
        if (!machine)
            return;
        auto* sheet = new RunnerChangesSheet(m_state, machine->id, RunnerChangesSheet::since(*machine, factory.feed().runnerLatest()), {}, window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    statusLine->addWidget(m_status);
    statusLine->addWidget(m_whatsNew);
    statusLine->addStretch(1);
    words->addWidget(m_name);
    words->addLayout(statusLine);
    line->addLayout(words, 1);
    m_update = new QPushButton(header);
    m_update->setObjectName(QStringLiteral("runner.update"));
    connect(m_update, &QPushButton::clicked, this, [this] {
        const ZezuzozRecords& factory = m_state.factory();
        const auto machine = factory.machines().thisMac();
        if (!machine)
            return;
        const auto action = factory.machines().runnerAction(*machine);
        if (action.kind == ZezuzozMachines::RunnerAction::Kind::update)
            factory.machines().clearRunnerCheck(machine->id);
        factory.machines().perform(action, *machine);
    });
    auto* log = new QPushButton(QStringLiteral("Show Log"), header);
    log->setObjectName(QStringLiteral("runner.log"));
    connect(log, &QPushButton::clicked, this, [this] { RunnerUpdateRow::showLog(window()); });
    line->addWidget(m_update);
    line->addWidget(log);
    header->content().addLayout(line);
    section->addRow(header);
    auto* area = new QWidget(section);
    area->setObjectName(QStringLiteral("runner.updateArea"));
    m_updateArea = new QVBoxLayout(area);
    m_updateArea->setContentsMargins(0, 0, 0, 0);
    m_updateNote = new SettingsNote(QString(), "arrow.down.circle"_symbol, Theme::State::awaitingApproval, area);
    m_updateNote->setObjectName(QStringLiteral("runner.updateNote"));
    m_updateArea->addWidget(m_updateNote);
    m_checkRow = new RunnerCheckRow(area);
    m_updateArea->addWidget(m_checkRow);
    section->addRow(area);
    m_nameRow = new SettingsRow(QStringLiteral("Name"), QString(), section);
    m_nickname = new QLineEdit(m_nameRow);
    m_nickname->setObjectName(QStringLiteral("runner.nickname"));
    m_nickname->setFixedWidth(180);
    connect(m_nickname, &QLineEdit::textEdited, this, [this] { m_refreshCall.schedule(); });
    connect(m_nickname, &QLineEdit::returnPressed, this, &RunnerSettings::rename);
    m_renameButton = new QPushButton(QStringLiteral("Rename"), m_nameRow);
    m_renameButton->setObjectName(QStringLiteral("runner.rename"));
    connect(m_renameButton, &QPushButton::clicked, this, &RunnerSettings::rename);
    m_nameRow->trailing().addWidget(m_nickname);
    m_nameRow->trailing().addWidget(m_renameButton);
    section->addRow(m_nameRow);
    column->addWidget(section);
    m_formSlot = new QVBoxLayout;
    column->addLayout(m_formSlot);
    return page;
}

QWidget* RunnerSettings::buildAddPage()
{
    auto* page = new QWidget(m_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(QStringLiteral("This computer"), std::nullopt, page);
    m_addRow = new SettingsRow(QStringLiteral("This computer isn't a factory machine"), std::nullopt, section);
    m_addRow->setObjectName(QStringLiteral("runner.addRow"));
    m_addButton = new PrimaryButton(QStringLiteral("Add this computer"), std::nullopt, m_addRow);
    m_addButton->setObjectName(QStringLiteral("runner.add"));
    connect(m_addButton, &QAbstractButton::clicked, this, &RunnerSettings::addThisComputer);
    m_addRow->trailing().addWidget(m_addButton);
    section->addRow(m_addRow);
    m_addProblem = new SettingsNote(QString(), "exclamationmark.triangle"_symbol, Theme::State::cancelled, section);
    m_addProblem->setObjectName(QStringLiteral("runner.addProblem"));
    section->addRow(m_addProblem);
    column->addWidget(section);
    return page;
}

void RunnerSettings::showPage(QWidget& page)
{
    for (QWidget* each : {m_thisComputer, m_elsewhere, m_addPage})
        each->setVisible(each == &page);
}

void RunnerSettings::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = m_body->showFace();
    const auto machine = signedIn ? factory.machines().thisMac() : std::nullopt;
    const auto enrolled = signedIn ? factory.machines().enrolledWith() : std::nullopt;
    switch (SettingsRules::runnerPage(signedIn, machine.has_value(), enrolled.has_value())) {
    case SettingsRules::RunnerPage::unavailable:
        // The not-connected face shows instead of the pages.
        break;
    case SettingsRules::RunnerPage::thisComputer:
        showPage(*m_thisComputer);
        refreshThisComputer(*machine);
        break;
    case SettingsRules::RunnerPage::enrolledElsewhere:
        showPage(*m_elsewhere);
        m_elsewhereRow->setLabel(QStringLiteral("This computer is enrolled with another factory (%1), or it was removed from this one.")
                                     .arg(QString::fromStdString(*enrolled)));
        break;
    case SettingsRules::RunnerPage::addThisComputer:
        showPage(*m_addPage);
        m_addRow->setDetail(m_adding.value_or(m_runner.program() ? QStringLiteral("Add it to run agents here, starting at login. Nothing to install first.")
                                                                 : noRunnerText()));
        m_addButton->setEnabled(!m_adding && m_runner.program().has_value());
        m_addButton->setToolTip(m_runner.program() ? QString() : noRunnerText());
        m_addProblem->setVisible(m_addError.has_value());
        m_addProblem->set(m_addError.value_or(QString()), "exclamationmark.triangle"_symbol, Theme::State::cancelled);
        break;
    }
}

void RunnerSettings::refreshThisComputer(const Wire::Machine& machine)
{
    const ZezuzozRecords& factory = m_state.factory();
    if (m_shownMachine != machine.id) {
        // Another machine gets a fresh name field and a fresh form.
        m_nickname->setText(QString::fromStdString(SettingsRules::nicknameFor(machine)));
        if (m_form)
            KeyedWidgets::letGo(m_form);
        m_form = new MachineSettingsSheet(m_state, machine.id, MachineSettingsSheet::Layout::embedded, m_thisComputer);
        m_formSlot->addWidget(m_form);
        m_form->show();
        m_shownMachine = machine.id;
    }
    m_name->setText(QString::fromStdString(machine.name));
    QString status = machine.online ? QStringLiteral("\u25CF Online") : QStringLiteral("\u25CB Offline");
    if (machine.version)
        status += QStringLiteral(" \u00B7 runner ") + QString::fromStdString(*machine.version);
    m_status->setText(status + QStringLiteral(" \u00B7"));
    m_status->setColor(Theme::textMuted);
    m_whatsNew->setEnabled(!factory.runnerReleases().empty());
    const auto& latest = factory.feed().runnerLatest();
    const bool older = SettingsRules::isOlder(machine.version, latest);
    m_update->setText(older ? QStringLiteral("Update") : QStringLiteral("Check for Update"));
    const SettingsUpdatePhase phase = ZezuzozMachines::updatePhase(machine, latest);
    const auto& checks = factory.machines().runnerChecks();
    const auto check = checks.find(machine.id);
    const bool pending = check != checks.end() && check->second.pending();
    m_update->setEnabled(!(older && !machine.online) && !inProgress(phase) && !pending);
    m_nameRow->setDetail(QString::fromStdString("What everyone sees for this computer on Machines, tasks and the sidebar. Leave it empty to use " + machine.id + "."));
    m_nickname->setPlaceholderText(QString::fromStdString(machine.id));
    m_renameButton->setEnabled(SettingsRules::renameTo(machine, m_nickname->text().toStdString()).has_value());
    refreshUpdateArea(machine);
}

void RunnerSettings::refreshUpdateArea(const Wire::Machine& machine)
{
    const ZezuzozRecords& factory = m_state.factory();
    const SettingsUpdatePhase phase = ZezuzozMachines::updatePhase(machine, factory.feed().runnerLatest());
    const auto& checks = factory.machines().runnerChecks();
    const auto check = checks.find(machine.id);
    const bool showsRow = inProgress(phase) || (check == checks.end() && hasOutcome(phase));
    if (showsRow && !m_updateRow) {
        auto* row = new RunnerUpdateRow(m_state, machine.id, m_updateArea->parentWidget());
        row->setCanUpdate(false);
        connect(row, &RunnerUpdateRow::whatsNewRequested, m_whatsNew, &QPushButton::click);
        m_updateArea->addWidget(row);
        m_updateRow = row;
    }
    if (m_updateRow)
        m_updateRow->setVisible(showsRow);
    const bool showsCheck = !showsRow && check != checks.end();
    if (showsCheck)
        m_checkRow->bind(check->second, machine);
    m_checkRow->setVisible(showsCheck);
    const auto& latest = factory.feed().runnerLatest();
    const bool showsNewer = !showsRow && !showsCheck && SettingsRules::isOlder(machine.version, latest);
    if (showsNewer)
        m_updateNote->set(QString::fromStdString("Runner " + *latest + " is available."), "arrow.down.circle"_symbol, Theme::State::awaitingApproval);
    m_updateNote->setVisible(showsNewer);
    m_updateArea->parentWidget()->setVisible(showsRow || showsCheck || showsNewer);
}

void RunnerSettings::rename()
{
    const ZezuzozRecords& factory = m_state.factory();
    const auto machine = factory.machines().thisMac();
    if (!machine)
        return;
    if (const auto name = SettingsRules::renameTo(*machine, m_nickname->text().toStdString()))
        factory.machines().rename(machine->id, *name);
}

void RunnerSettings::addThisComputer()
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.server() || m_adding || !m_runner.program())
        return;
    const QString server = QString::fromStdString(std::string(factory.server()->buffer()));
    m_adding = QStringLiteral("Getting a code\u2026");
    m_addError.reset();
    m_codes = std::make_unique<EnrolmentCodes>(factory.requests());
    connect(m_codes.get(), &EnrolmentCodes::codeChanged, this, [this, server] {
        if (m_codes->error())
            return added(m_codes->error());
        if (m_codes->enrollment() && !m_runner.running())
            m_runner.add(server, QString::fromStdString(m_codes->enrollment()->code));
    });
    m_codes->request();
    refresh();
}

void RunnerSettings::added(const std::optional<QString>& error)
{
    m_addError = error;
    m_adding = error ? std::nullopt : std::optional(QStringLiteral("Added. It shows up here in a moment."));
    if (m_codes)
        m_codes->cancel();
    refresh();
}
