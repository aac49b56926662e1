#include "MachineCard.h"

#include "LocalCardParts.h"
#include "PauseMenu.h"
#include "SlotPips.h"
#include "SlotRow.h"
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/LocalMachineCardRules.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace LocalCardFace {

namespace CardRules = LocalMachineCardRules;
using LocalCardParts::FlatButton;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemeColor chipColor(CardRules::StatusChip::Tint tint)
{
    switch (tint) {
    case CardRules::StatusChip::Tint::merged: return Theme::State::merged;
    case CardRules::StatusChip::Tint::awaitingApproval: return Theme::State::awaitingApproval;
    case CardRules::StatusChip::Tint::textFaint: return Theme::textFaint;
    case CardRules::StatusChip::Tint::cancelled: return Theme::State::cancelled;
    }
    return Theme::State::merged;
}

QWidget* kindIcon(Machine::Kind kind, QWidget* parent)
{
    auto* box = new CardFrame(9, Theme::fill, std::nullopt, parent);
    box->setFixedSize(36, 36);
    auto* row = bareRow(box, 0);
    const Symbol symbol = Icons::find(CardRules::kindSymbol(kind)).value_or("laptopcomputer"_symbol);
    row->addWidget(new SymbolView(symbol, Theme::textMuted, 20, box), 0, Qt::AlignCenter);
    return box;
}

QWidget* statusChip(const Machine& machine, QWidget* parent)
{
    const CardRules::StatusChip chip = CardRules::statusChip(machine);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("card.status"));
    auto* row = bareRow(box, 4);
    row->addWidget(new LocalCardParts::Dot(chipColor(chip.tint), 6, box));
    auto* label = new ThemedLabel(qText(chip.label), chipColor(chip.tint), Theme::font(11.5, QFont::Medium), box);
    label->setObjectName(QStringLiteral("card.statusLabel"));
    row->addWidget(label);
    return box;
}

QWidget* pausedChip(QWidget* parent)
{
    auto* chip = CardFrame::capsule(LocalCardParts::faded(Theme::State::awaitingApproval, 0.13), parent);
    chip->setObjectName(QStringLiteral("card.pausedChip"));
    chip->setFixedHeight(18);
    auto* row = bareRow(chip, 3, { 6, 0, 6, 0 });
    row->addWidget(new SymbolView("pause.fill"_symbol, Theme::State::awaitingApproval, 8, chip));
    row->addWidget(new ThemedLabel(QStringLiteral("Paused"), Theme::State::awaitingApproval, Theme::font(11, QFont::DemiBold), chip));
    return chip;
}

// A tinted panel with a symbol and wrapping text, and room at its end for a button.
QHBoxLayout* noticeRow(CardFrame* panel, Symbol symbol, const std::string& text)
{
    auto* row = bareRow(panel, 7, { 10, 7, 10, 7 });
    row->addWidget(new SymbolView(symbol, Theme::State::awaitingApproval, 11, panel), 0, Qt::AlignTop);
    auto* label = ThemedLabel::wrapped(text, Theme::State::awaitingApproval, Theme::font(12), panel);
    label->setObjectName(QStringLiteral("notice.text"));
    row->addWidget(label, 1);
    return row;
}

CardFrame* noticePanel(const QString& name, QWidget* parent)
{
    auto* panel = new CardFrame(8, LocalCardParts::faded(Theme::State::awaitingApproval, 0.09), std::nullopt, parent);
    panel->setObjectName(name);
    return panel;
}

QWidget* notice(const QString& name, Symbol symbol, const std::string& text, QWidget* parent)
{
    CardFrame* panel = noticePanel(name, parent);
    noticeRow(panel, symbol, text);
    return panel;
}

QWidget* meter(const CardRules::Meter& meter, QWidget* parent)
{
    const bool over = CardRules::over(meter.value, meter.cap);
    auto* box = new QWidget(parent);
    box->setObjectName(qText("card.meter." + meter.label));
    box->setToolTip(qText(CardRules::meterHelp(meter)));
    auto* column = bareColumn(box, 4);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(4);
    figures->addWidget(new ThemedLabel(qText(meter.label), Theme::textMuted, Theme::font(11), box));
    figures->addStretch(1);
    auto* value
        = new ThemedLabel(qText(CardRules::meterValue(meter)), over ? Theme::State::awaitingApproval : Theme::text, Theme::font(11), box);
    value->setObjectName(QStringLiteral("meter.value"));
    figures->addWidget(value);
    figures->addWidget(new ThemedLabel(qText(CardRules::meterCap(meter)), Theme::textFaint, Theme::font(11), box));
    column->addLayout(figures);
    auto* bar = new UsageBar(UsageBarLook{5, UsageBarLook::Marker::cap}, box);
    bar->bind(meter.value, over ? Theme::State::awaitingApproval : LocalCardParts::faded(Theme::textMuted, 0.6), meter.cap);
    bar->setObjectName(QStringLiteral("meter.bar"));
    column->addWidget(bar);
    return box;
}

FlatButton::Look stepLook()
{
    return {Theme::text, Theme::font(12), std::nullopt, std::nullopt, 6, QSize(26, 24), 0, 0, 11, false};
}

} // namespace LocalCardFace

MachineCard::MachineCard(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("localMachine.card"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(sectionSpacing);
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    connect(&state.demo(), &DemoOrganisation::machinesChanged, this, [this] { m_refresh.schedule(); });
    refresh();
}

double MachineCard::shownOpacity() const
{
    return m_opacity->isEnabled() ? m_opacity->opacity() : 1;
}

void MachineCard::refresh()
{
    m_refresh.cancel();
    const Machine* machine = m_state.demo().machine(m_machineID);
    if (!machine) {
        m_shown.reset();
        setVisible(false);
        return;
    }
    std::optional<std::string> limitHit = LocalMachineCardRules::isAwake(*machine) ? m_state.demo().limitHit(*machine) : std::nullopt;
    if (!m_shown || *m_shown != *machine || m_shownLimitHit != limitHit) {
        // The card is made again from its machine; a menu or dialog opened from it (the pause
        // menu runs its own event loop) is let go first, and the card follows once it closes.
        if (QWidget* open = KeyedWidgets::openWindowFrom(*this)) {
            KeyedWidgets::afterClosing(*open, *this, [this] { refresh(); });
            setVisible(true);
            return;
        }
        m_shown = *machine;
        m_shownLimitHit = std::move(limitHit);
        rebuild(*machine);
    }
    setVisible(true);
}

void MachineCard::rebuild(const Machine& machine)
{
    const bool mine = LocalOwnership::isMine(machine.owner);
    m_offline = LocalMachineCardRules::isOffline(machine);
    const bool asleep = LocalMachineCardRules::isAsleep(machine);
    m_opacity->setEnabled(asleep);
    m_opacity->setOpacity(asleep ? asleepOpacity : 1);
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_slotRows.clear();
    m_column->addWidget(buildHeader(machine, mine));
    rebuildSlots(machine);
    if (LocalMachineCardRules::isAwake(machine))
        m_column->addWidget(buildGuards(machine, mine));
    m_column->addWidget(new Hairline(false, this));
    m_column->addWidget(buildControls(machine, mine));
    update();
}

void MachineCard::rebuildSlots(const Machine& machine)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("card.slots"));
    QVBoxLayout* rows = bareColumn(box, 6);
    for (int slot = 0; slot < machine.capacity; ++slot) {
        auto* row = new SlotRow(m_state, m_machineID, slot, box);
        rows->addWidget(row);
        m_slotRows.push_back(row);
    }
    box->setVisible(machine.capacity > 0);
    m_column->addWidget(box);
}

QWidget* MachineCard::buildHeader(const Machine& machine, bool mine)
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("card.header"));
    auto* row = bareRow(header, 12);
    row->addWidget(LocalCardFace::kindIcon(machine.kind, header));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(7);
    auto* name = new ThemedLabel(LocalCardFace::qText(machine.id), Theme::text, Theme::monospacedFont(15, QFont::DemiBold), header);
    name->setObjectName(QStringLiteral("card.name"));
    first->addWidget(name);
    first->addWidget(LocalCardFace::statusChip(machine, header));
    if (machine.pause)
        first->addWidget(LocalCardFace::pausedChip(header));
    first->addStretch(1);
    titles->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(5);
    second->addWidget(new AgentAvatar(machine.owner, 15, false, false, header));
    auto* owner
        = new ThemedLabel(LocalCardFace::qText(LocalMachineCardRules::ownerText(machine, mine)), Theme::textMuted, Theme::font(12), header);
    owner->setObjectName(QStringLiteral("card.owner"));
    second->addWidget(owner);
    second->addStretch(1);
    titles->addLayout(second);
    row->addLayout(titles, 1);

    row->addWidget(new SlotPips(machine, 9, false, header));
    if (LocalMachineCardRules::showsPauseMenu(machine, mine))
        row->addWidget(new PauseMenu(m_state, m_machineID, header));
    if (mine) {
        auto* settings = new LocalCardParts::FlatButton(
            "slider.horizontal.3"_symbol, QStringLiteral("Machine settings"),
            {Theme::textMuted, Theme::font(12), Theme::fill, std::nullopt, 7, QSize(28, 28), 0, 0, 12.5, false}, header);
        settings->setObjectName(QStringLiteral("card.settings"));
        settings->setToolTip(QStringLiteral("Slots, load and usage limits"));
        connect(settings, &QAbstractButton::clicked, this, [this] { m_state.sheets().setMachineSheet(MachineSheet::edit(m_machineID)); });
        row->addWidget(settings);
    }
    return header;
}

QWidget* MachineCard::buildGuards(const Machine& machine, bool mine)
{
    auto* guards = new QWidget(this);
    guards->setObjectName(QStringLiteral("card.guards"));
    auto* column = bareColumn(guards, 8);
    if (machine.pause)
        column->addWidget(buildPausedBanner(machine, mine));
    if (m_shownLimitHit)
        column->addWidget(LocalCardFace::notice(QStringLiteral("card.limitNotice"), "gauge.with.dots.needle.100percent"_symbol,
                                                LocalMachineCardRules::limitNotice(machine, *m_shownLimitHit, mine), guards));
    if (LocalMachineCardRules::heavyLoad(machine))
        column->addWidget(LocalCardFace::notice(QStringLiteral("card.loadNotice"), "flame"_symbol,
                                                LocalMachineCardRules::heavyLoadNotice(machine), guards));
    auto* meters = new QHBoxLayout;
    meters->setSpacing(14);
    for (const LocalMachineCardRules::Meter& entry : LocalMachineCardRules::meters(machine, ZezuzozData::usageAccounts()))
        meters->addWidget(LocalCardFace::meter(entry, guards), 1);
    column->addLayout(meters);
    return guards;
}

QWidget* MachineCard::buildPausedBanner(const Machine& machine, bool mine)
{
    CardFrame* panel = LocalCardFace::noticePanel(QStringLiteral("card.pausedBanner"), this);
    QHBoxLayout* row = LocalCardFace::noticeRow(panel, "pause.circle.fill"_symbol, LocalMachineCardRules::pausedText(*machine.pause));
    if (mine) {
        row->addSpacing(6 - row->spacing());
        auto* resume = new LocalCardParts::FlatButton(
            QStringLiteral("Resume"),
            {Theme::text, Theme::font(12, QFont::DemiBold), Theme::fill, Theme::stroke, 6, std::nullopt, 10, 24, 12, false}, panel);
        resume->setObjectName(QStringLiteral("card.resume"));
        connect(resume, &QAbstractButton::clicked, this, [this] { m_state.demo().resumeMachine(m_machineID); });
        row->addWidget(resume, 0, Qt::AlignTop);
    }
    return panel;
}

QWidget* MachineCard::buildControls(const Machine& machine, bool mine)
{
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("card.controls"));
    if (!mine) {
        auto* row = bareRow(controls, 6);
        row->addWidget(new SymbolView("lock"_symbol, Theme::textMuted, 10.5, controls));
        auto* line = ThemedLabel::wrapped(LocalMachineCardRules::lockLine(machine), Theme::textMuted, Theme::font(12), controls);
        line->setObjectName(QStringLiteral("card.lockLine"));
        row->addWidget(line, 1);
        return controls;
    }
    auto* column = bareColumn(controls, 10);
    column->addWidget(buildSharingRow(machine));
    column->addWidget(buildLendRow(machine));
    auto* link = new LocalCardParts::FlatButton(
        LocalCardFace::qText(LocalMachineCardRules::demoLinkText(machine)),
        {Theme::textFaint, Theme::font(11.5), std::nullopt, std::nullopt, 0, std::nullopt, 0, 0, 12, true}, controls);
    link->setObjectName(QStringLiteral("card.demoLink"));
    connect(link, &QAbstractButton::clicked, this, [this] { m_state.demo().toggleOffline(m_machineID); });
    column->addWidget(link, 0, Qt::AlignLeft);
    return controls;
}

QWidget* MachineCard::buildSharingRow(const Machine& machine)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("card.sharing"));
    auto* row = bareRow(box, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedLabel(QStringLiteral("Shared with the team"), Theme::text, Theme::font(12.5, QFont::Medium), box));
    auto* detail
        = new ThemedLabel(LocalCardFace::qText(LocalMachineCardRules::sharingDetail(machine)), Theme::textMuted, Theme::font(12), box);
    detail->setObjectName(QStringLiteral("card.sharingDetail"));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addWidget(buildStepper(machine));
    return box;
}

QWidget* MachineCard::buildStepper(const Machine& machine)
{
    auto* stepper = new CardFrame(7, Theme::fill, std::nullopt, this);
    stepper->setObjectName(QStringLiteral("card.stepper"));
    auto* row = bareRow(stepper, 0);
    auto* minus = new LocalCardParts::FlatButton("minus"_symbol, QStringLiteral("Fewer team slots"), LocalCardFace::stepLook(), stepper);
    minus->setObjectName(QStringLiteral("card.stepDown"));
    minus->setEnabled(LocalMachineCardRules::canStepDown(machine));
    connect(minus, &QAbstractButton::clicked, this, [this, to = machine.teamSlots - 1] { m_state.demo().setTeamSlots(m_machineID, to); });
    auto* count = new ThemedLabel(QString::number(machine.teamSlots), Theme::text, Theme::font(13, QFont::DemiBold), stepper);
    count->setObjectName(QStringLiteral("card.teamSlots"));
    count->setAlignment(Qt::AlignCenter);
    count->setFixedWidth(26);
    auto* plus = new LocalCardParts::FlatButton("plus"_symbol, QStringLiteral("More team slots"), LocalCardFace::stepLook(), stepper);
    plus->setObjectName(QStringLiteral("card.stepUp"));
    const std::optional<std::string> refusal = LocalMachineCardRules::stepUpRefusal(machine);
    plus->setEnabled(!refusal);
    plus->setToolTip(refusal ? QString::fromStdString(*refusal) : QStringLiteral("More team slots"));
    connect(plus, &QAbstractButton::clicked, this, [this, to = machine.teamSlots + 1] { m_state.demo().setTeamSlots(m_machineID, to); });
    row->addWidget(minus);
    row->addWidget(count);
    row->addWidget(plus);
    return stepper;
}

QWidget* MachineCard::buildLendRow(const Machine& machine)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("card.lendRow"));
    auto* row = bareRow(box, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedLabel(QStringLiteral("Lend idle slots"), Theme::text, Theme::font(12.5, QFont::Medium), box));
    const LocalMachineCardRules::LendExplanation explanation = LocalMachineCardRules::lendExplanation(machine);
    auto* detail = ThemedLabel::wrapped(explanation.text, explanation.warning ? Theme::State::awaitingApproval : Theme::textMuted, Theme::font(12),
                                        box);
    detail->setObjectName(QStringLiteral("card.lendDetail"));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto* lend = new LocalCardParts::Switch(QStringLiteral("Lend idle slots"), box);
    lend->setObjectName(QStringLiteral("card.lend"));
    lend->setChecked(machine.lendIdle);
    connect(lend, &QAbstractButton::toggled, this, [this](bool on) { m_state.demo().setLendIdle(m_machineID, on); });
    row->addWidget(lend);
    return box;
}

void MachineCard::paintEvent(QPaintEvent*)
{
    const ThemeColor border = m_offline ? LocalCardParts::faded(Theme::State::cancelled, offlineBorderOpacity) : Theme::stroke;
    paintCardSurface(*this, cornerRadius, Theme::cardBG, border);
}
