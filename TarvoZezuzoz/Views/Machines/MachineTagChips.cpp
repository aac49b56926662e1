#include "MachineTagChips.h"

#include "MachineCardLive.h"
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace MachineTagChipLook {

constexpr double sidePadding = 7;
constexpr double endPadding = 2.5;
constexpr double addedFillOpacity = 0.12;
constexpr int chipSpacing = 5;

QColor inkOf(const QWidget& widget, bool added, bool hidden)
{
    if (hidden)
        return Theme::textFaint.in(widget);
    return (added ? Theme::accent : Theme::textMuted).in(widget);
}

QColor fillOf(const QWidget& widget, bool added)
{
    if (!added)
        return Theme::fill.in(widget);
    QColor fill = Theme::accent.in(widget);
    fill.setAlphaF(float(addedFillOpacity));
    return fill;
}

} // namespace MachineTagChipLook

MachineTagChip::MachineTagChip(QString tag, bool added, bool hidden, QWidget* parent)
    : QWidget(parent), m_tag(std::move(tag)), m_added(added), m_hidden(hidden)
{
    setObjectName(QStringLiteral("machine.tag"));
    setToolTip(QString::fromStdString(MachineCardRules::tagHelp(added, hidden)));
    setAccessibleName(m_tag);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont MachineTagChip::chipFont() const
{
    QFont font = Theme::monospacedFont(11);
    font.setStrikeOut(m_hidden);
    return font;
}

QSize MachineTagChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    return {int(std::ceil(metrics.horizontalAdvance(m_tag) + 2 * MachineTagChipLook::sidePadding)),
            int(std::ceil(metrics.height() + 2 * MachineTagChipLook::endPadding))};
}

QSize MachineTagChip::minimumSizeHint() const
{
    return {int(std::ceil(2 * MachineTagChipLook::sidePadding + QFontMetricsF(chipFont()).height())), sizeHint().height()};
}

void MachineTagChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, MachineTagChipLook::fillOf(*this, m_added));
    painter.setFont(chipFont());
    painter.setPen(MachineTagChipLook::inkOf(*this, m_added, m_hidden));
    const QRectF textBox = box.adjusted(MachineTagChipLook::sidePadding, 0, -MachineTagChipLook::sidePadding, 0);
    const QString shown = QFontMetricsF(painter.font()).elidedText(m_tag, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

MachineTagChips::MachineTagChips(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_flow(new FlowLayout(this))
{
    new ClientFollow(
        state.factory(), {&ZezuzozRecords::machinesChanged}, [this] { refresh(); }, this);
    setObjectName(QStringLiteral("machine.tags"));
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_flow->setSpacing(MachineTagChipLook::chipSpacing);
    refresh();
}

QList<MachineTagChip*> MachineTagChips::chips() const
{
    return findChildren<MachineTagChip*>(QString(), Qt::FindDirectChildrenOnly);
}

void MachineTagChips::refresh()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    const std::vector<MachineCardRules::TagChip> wanted = machine ? MachineCardRules::tagChips(*machine) : std::vector<MachineCardRules::TagChip>{};
    const QList<MachineTagChip*> shown = chips();
    const bool same = std::size_t(shown.size()) == wanted.size()
        && std::equal(wanted.begin(), wanted.end(), shown.begin(), [](const MachineCardRules::TagChip& chip, const MachineTagChip* widget) {
               return widget->tag() == QString::fromStdString(chip.tag) && widget->added() == chip.added;
           });
    if (!same) {
        for (MachineTagChip* chip : shown)
            delete chip;
        for (const MachineCardRules::TagChip& chip : wanted)
            m_flow->addWidget(new MachineTagChip(QString::fromStdString(chip.tag), chip.added, false, this));
    }
    setVisible(!wanted.empty());
}
