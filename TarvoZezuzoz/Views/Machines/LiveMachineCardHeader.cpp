#include "LiveMachineCardHeader.h"

#include "MachineCardLive.h"
#include "MachineCardMenu.h"

#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace MachineCardHeaderLook {

constexpr double tileCorner = 9;
constexpr double avatarSize = 15;

ThemeColor toneColor(MachineCardRules::StatusChip::Tone tone)
{
    using Tone = MachineCardRules::StatusChip::Tone;
    switch (tone) {
    case Tone::offline: return Theme::State::cancelled;
    case Tone::restarting: return Theme::State::building;
    case Tone::onBattery: return Theme::State::awaitingApproval;
    case Tone::online: return Theme::State::merged;
    }
    return Theme::State::merged;
}

Wire::Member ownerMember(const ZezuzozRecords& client, const std::string& login)
{
    if (const Wire::Member* member = client.feed().member(login))
        return *member;
    Wire::Member member;
    member.login = login;
    return member;
}

} // namespace MachineCardHeaderLook

MachineStatusDot::MachineStatusDot(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void MachineStatusDot::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void MachineStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawEllipse(QRectF(rect()));
}

LiveMachineCardHeader::LiveMachineCardHeader(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_iconTile(new QWidget(this)),
      m_icon(new SymbolView("desktopcomputer"_symbol, Theme::textMuted, 19, m_iconTile)),
      m_name(new ThemedLabel(QString(), Theme::text, Theme::monospacedFont(15, QFont::DemiBold), this)), m_dot(new MachineStatusDot(this)),
      m_status(new ThemedLabel(QString(), Theme::State::merged, Theme::font(11, QFont::Medium), this)), m_ownerRow(new QHBoxLayout),
      m_owner(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this)), m_trailing(new QHBoxLayout),
      m_menu(new MachineCardMenu(state, m_machineID, this))
{
    setObjectName(QStringLiteral("machine.header"));
    m_icon->setObjectName(QStringLiteral("machine.icon"));
    m_name->setObjectName(QStringLiteral("machine.name"));
    m_name->setElidedAtEnd(true);
    m_status->setObjectName(QStringLiteral("machine.status"));
    m_owner->setObjectName(QStringLiteral("machine.owner"));
    m_owner->setElidedAtEnd(true);

    m_iconTile->setFixedSize(iconTile, iconTile);
    m_icon->setGeometry(0, 0, iconTile, iconTile);

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(7);
    firstLine->addWidget(m_name, 0);
    auto* chip = new QHBoxLayout;
    chip->setSpacing(4);
    chip->addWidget(m_dot);
    chip->addWidget(m_status);
    firstLine->addLayout(chip);
    firstLine->addStretch(1);
    m_ownerRow->setSpacing(5);
    m_ownerRow->addWidget(m_owner, 1);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addLayout(firstLine);
    lines->addLayout(m_ownerRow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_iconTile, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    row->addSpacing(8);
    m_trailing->setSpacing(8);
    m_trailing->addWidget(m_menu);
    row->addLayout(m_trailing);
    refresh();
}

void LiveMachineCardHeader::placeOwner(const std::string& login)
{
    if (m_avatar && m_avatar->member().login == login)
        return;
    delete m_avatar;
    m_avatar = new MemberAvatar(MachineCardHeaderLook::ownerMember(m_state.factory(), login), MachineCardHeaderLook::avatarSize, this);
    m_avatar->setObjectName(QStringLiteral("machine.ownerAvatar"));
    m_ownerRow->insertWidget(0, m_avatar, 0, Qt::AlignVCenter);
}

void LiveMachineCardHeader::refresh()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    if (!machine)
        return;
    const ZezuzozRecords& client = m_state.factory();
    const auto& me = client.signedInMember();
    m_icon->setSymbol(MachineCardRules::hasBattery(*machine) ? "laptopcomputer"_symbol : "desktopcomputer"_symbol);
    m_name->setText(QString::fromStdString(machine->name));
    const auto chip = MachineCardRules::statusChip(*machine, MachineCardLive::stage(client, *machine), m_state.clock().wallNow());
    m_status->setText(QString::fromStdString(chip.label));
    m_status->setColor(MachineCardHeaderLook::toneColor(chip.tone));
    m_dot->setColor(MachineCardHeaderLook::toneColor(chip.tone));
    placeOwner(machine->owner);
    m_owner->setText(QString::fromStdString(MachineCardRules::ownerLine(me, *machine)));
    m_menu->setVisible(managesMachine(me, *machine));
}

void LiveMachineCardHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(m_iconTile->geometry()), MachineCardHeaderLook::tileCorner, MachineCardHeaderLook::tileCorner);
    painter.fillPath(tile, Theme::fill.in(*this));
}
