#include <TarvoZezuzoz/Components/LivePips.h>

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QPainter>

namespace LivePipsDrawing {

ThemeColor toneColor(LivePipRules::Tone tone)
{
    switch (tone) {
    case LivePipRules::Tone::faint:
        return Theme::textFaint;
    case LivePipRules::Tone::building:
        return Theme::State::building;
    case LivePipRules::Tone::awaitingApproval:
        return Theme::State::awaitingApproval;
    case LivePipRules::Tone::merged:
        return Theme::State::merged;
    case LivePipRules::Tone::drafting:
        break;
    }
    return Theme::State::drafting;
}

QFont moreFont(double size)
{
    return Theme::font(std::max(9.0, size * 1.6), QFont::Medium);
}

} // namespace LivePipsDrawing

LivePips::LivePips(Wire::Machine machine, double size, bool sharedOnly, const ZezuzozRecords* factory, QWidget* parent)
    : QWidget(parent), m_machine(std::move(machine)), m_size(size), m_sharedOnly(sharedOnly), m_factory(factory)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_factory)
        connect(m_factory, &ZezuzozRecords::feedTasksChanged, this, &LivePips::recount);
    recount();
}

void LivePips::setMachine(Wire::Machine machine)
{
    m_machine = std::move(machine);
    recount();
}

void LivePips::recount()
{
    if (!m_sharedOnly) {
        m_row = LivePipRules::sessionRow(m_machine);
    } else {
        static const TaskList noTasks;
        const LivePipRules::TaskOwner ownerOf = LivePipRules::ownersIn(m_factory ? m_factory->feed().tasks() : noTasks);
        m_row = LivePipRules::sharedRow(m_machine, ownerOf);
    }
    const std::size_t sessions = m_machine.sessions.size();
    setAccessibleName(QString::number(sessions) + (sessions == 1 ? QStringLiteral(" live session") : QStringLiteral(" live sessions")));
    updateGeometry();
    update();
}

QString LivePips::moreText() const
{
    return m_row.more ? QStringLiteral("+%1").arg(m_row.more) : QString();
}

QSize LivePips::sizeHint() const
{
    const qsizetype count = qsizetype(m_row.pips.size());
    double width = count ? count * m_size + (count - 1) * m_size / 2 : 0;
    if (m_row.more)
        width += m_size / 2 + QFontMetricsF(LivePipsDrawing::moreFont(m_size)).horizontalAdvance(moreText());
    return {qCeil(width), qCeil(std::max(m_size, QFontMetricsF(LivePipsDrawing::moreFont(m_size)).height()))};
}

void LivePips::paintEvent(QPaintEvent*)
{
    using LivePipRules::Shape;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    const double y = (height() - m_size) / 2;
    for (const LivePipRules::Pip& pip : m_row.pips) {
        const QRectF box(x, y, m_size, m_size);
        if (pip.shape == Shape::filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(LivePipsDrawing::toneColor(pip.tone).in(*this));
            painter.drawEllipse(box);
        } else {
            QColor ring = pip.shape == Shape::openSlot ? Theme::accent.in(*this) : Theme::textFaint.in(*this);
            if (pip.shape == Shape::openSlot)
                ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        x += m_size * 1.5;
    }
    if (!m_row.more)
        return;
    painter.setPen(Theme::textMuted.in(*this));
    painter.setFont(LivePipsDrawing::moreFont(m_size));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, moreText());
}
