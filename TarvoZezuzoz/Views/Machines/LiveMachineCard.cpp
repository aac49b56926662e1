#include "LiveMachineCard.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include "LiveMachineCardHeader.h"
#include "MachineCardLive.h"
#include "MachineCardSections.h"
#include "MachineCardMenu.h"
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include "MachineFactoryRow.h"
#include "MachineRenameDialog.h"
#include "MachineTagChips.h"
#include "RunnerChangesSheet.h"
#include "RunnerUpdateRow.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QGraphicsOpacityEffect>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace LiveMachineCardParts {

// The runner's update line sits on a rounded fill of its own.
class UpdateBox final : public QWidget {
public:
    static constexpr double corner = 8;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), corner, corner);
        painter.fillPath(box, Theme::fill.in(*this));
    }
};

} // namespace LiveMachineCardParts

LiveMachineCard::LiveMachineCard(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID))
{
    setObjectName(QStringLiteral("machine.card"));
    build();
    new ClientFollow(
        state.factory(),
        {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::machineAgesChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged,
            &ZezuzozRecords::versionsChanged, &ZezuzozRecords::factoryTasksChanged, &ZezuzozRecords::factoryChanged},
        [this] { refresh(); }, this);
    connect(&state.factory().machines(), &ZezuzozMachines::changesChanged, this, &LiveMachineCard::refresh);
    refresh();
}

LiveMachineCard::~LiveMachineCard() = default;

void LiveMachineCard::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(sectionSpacing);
    m_header = new LiveMachineCardHeader(m_state, m_machineID, this);
    m_header->trailing().insertWidget(0, new MachineNewSessionMenu(m_state, m_machineID, m_header));
    m_tags = new MachineTagChips(m_state, m_machineID, this);
    m_factory = new MachineFactoryRow(m_state, m_machineID, this);
    m_changeProblem = ThemedLabel::wrapped(QString(), Theme::warning, Theme::font(12), this, QStringLiteral("machine.changeProblem"));
    m_changeProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_header);
    column->addWidget(m_changeProblem);
    column->addWidget(m_tags);
    column->addWidget(buildUpdateBox());
    column->addWidget(new MachineMeters(m_state, m_machineID, this));
    column->addWidget(m_factory);
    column->addWidget(new MachineSessions(m_state, m_machineID, this));
    column->addWidget(new MachineAgents(m_state, m_machineID, this));
    m_changes = new RunnerChangesPresenter(m_state, m_machineID, this);

    MachineCardMenu& menu = m_header->menu();
    connect(&menu, &MachineCardMenu::settingsRequested, this, &LiveMachineCard::openSettings);
    connect(&menu, &MachineCardMenu::renameRequested, this, &LiveMachineCard::startRename);
    connect(&menu, &MachineCardMenu::changesRequested, this, &LiveMachineCard::showChanges);
    connect(&menu, &MachineCardMenu::removeRequested, this, &LiveMachineCard::confirmRemove);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
}

QWidget* LiveMachineCard::buildUpdateBox()
{
    m_updateBox = new LiveMachineCardParts::UpdateBox(this);
    m_updateBox->setObjectName(QStringLiteral("machine.update"));
    auto* inside = new QVBoxLayout(m_updateBox);
    inside->setContentsMargins(10, 7, 10, 7);
    m_update = new RunnerUpdateRow(m_state, m_machineID, m_updateBox);
    inside->addWidget(m_update);
    connect(m_update, &RunnerUpdateRow::whatsNewRequested, this, &LiveMachineCard::showChanges);
    return m_updateBox;
}

void LiveMachineCard::refresh()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    setVisible(machine != nullptr);
    if (!machine)
        return;
    m_header->refresh();
    m_tags->refresh();
    m_factory->refresh();
    const ZezuzozRecords& factory = m_state.factory();
    refreshChangeProblem(factory, *machine);
    const MachineCardRules::UpdateStage stage = MachineCardLive::stage(factory, *machine);
    m_update->setCanUpdate(managesMachine(factory.signedInMember(), *machine));
    m_updateBox->setVisible(stage != MachineCardRules::UpdateStage::current);
    const bool faded = MachineCardRules::isFaded(*machine, stage);
    m_opacity->setOpacity(faded ? offlineOpacity : 1.0);
}

// A rename or new settings the factory refused or never answered stays said until the next one.
void LiveMachineCard::refreshChangeProblem(const ZezuzozRecords& factory, const Wire::Machine& machine)
{
    using Kind = ZezuzozMachines::MachineChange::Kind;
    std::optional<std::string> problem;
    for (const Kind kind : {Kind::rename, Kind::settings})
        if (const auto* change = factory.machines().change(m_machineID, kind); change && !problem)
            problem = change->problem(machine.name);
    m_changeProblem->setText(problem ? QString::fromStdString(*problem) : QString());
    m_changeProblem->setVisible(problem.has_value());
}

double LiveMachineCard::shownOpacity() const
{
    return m_opacity->opacity();
}

void LiveMachineCard::openSettings()
{
    if (m_settingsSheet || !MachineCardLive::machine(m_state, m_machineID))
        return;
    m_settingsSheet = new MachineSettingsSheet(m_state, m_machineID, this);
    m_settingsSheet->setAttribute(Qt::WA_DeleteOnClose);
    WindowSheet::present(*m_settingsSheet, *window());
}

void LiveMachineCard::showChanges()
{
    m_changes->open();
}

void LiveMachineCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    openSettingsAsked();
}

// The settings of the machine the app's defaults name open by themselves when its card first shows.
void LiveMachineCard::openSettingsAsked()
{
    if (m_settingsAskChecked || !MachineCardLive::machine(m_state, m_machineID))
        return;
    m_settingsAskChecked = true;
    if (m_state.appDefaults().string(settingsKey) == m_machineID)
        openSettings();
}

void LiveMachineCard::startRename()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    if (!machine || m_renameDialog)
        return;
    m_renameDialog = new MachineRenameDialog(*machine, QString::fromStdString(MachineCardRules::renameSeed(*machine)), this);
    m_renameDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_renameDialog, &MachineRenameDialog::renamed, this, [this, id = m_machineID](const std::string& nickname) {
        m_state.factory().machines().rename(id, nickname);
    });
    WindowSheet::present(*m_renameDialog, *window());
}

void LiveMachineCard::confirmRemove()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    if (!machine || m_removeDialog)
        return;
    m_removeDialog = new QMessageBox(this);
    m_removeDialog->setObjectName(QStringLiteral("machine.remove"));
    m_removeDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_removeDialog->setWindowModality(Qt::WindowModal);
    m_removeDialog->setIcon(QMessageBox::Warning);
    m_removeDialog->setText(QString::fromStdString(MachineCardRules::removeTitle(*machine, m_state.factory().org())));
    m_removeDialog->setInformativeText(QString::fromStdString(std::string(MachineCardRules::removeExplanation)));
    QPushButton* remove = m_removeDialog->addButton(QStringLiteral("Remove Machine"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("machine.remove.confirm"));
    m_removeDialog->addButton(QMessageBox::Cancel)->setObjectName(QStringLiteral("machine.remove.cancel"));
    m_removeDialog->setDefaultButton(QMessageBox::Cancel);
    connect(remove, &QPushButton::clicked, this, [this, id = m_machineID] { removeConfirmed(id); });
    m_removeDialog->open();
}

void LiveMachineCard::removeConfirmed(const std::string& machineID)
{
    m_state.factory().machines().removeMachine(machineID);
}

void LiveMachineCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, cornerRadius, Theme::cardBG, Theme::stroke);
}
