#include "ShareableChip.h"

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace ShareableChipLook {

constexpr double glyph = 9.5;
constexpr double spacing = 4;
constexpr double padding = 8;
constexpr double restingOpacity = 0.75;
constexpr double accentFill = 0.12;

Symbol symbol(bool shareable)
{
    return shareable ? "person.3.fill"_symbol : "lock.fill"_symbol;
}

} // namespace ShareableChipLook

ShareableChip::ShareableChip(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_font(Theme::font(11.5, QFont::Medium))
{
    setObjectName(QStringLiteral("shareable.chip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void ShareableChip::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    setVisible(task != nullptr);
    if (!task) {
        // Nothing left to switch.
        m_facts = {};
        return;
    }
    // Signed in, the task is mine when its owner is the signed-in member by login; without a
    // factory, when it is the sample person's.
    const bool mine = m_state.taskSource().isLive() ? isSameMember(task->owner, m_state.taskSource().me()) : LocalOwnership::isMine(task->owner);
    m_facts = {task->shareable, mine, task->owner.firstName()};
    setToolTip(QString::fromStdString(ShareableChipRules::tooltip(m_facts)));
    setAccessibleName(text());
    setCursor(m_facts.mine ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_facts.mine ? Qt::TabFocus : Qt::NoFocus);
    updateGeometry();
    update();
}

QString ShareableChip::text() const
{
    return QString::fromStdString(ShareableChipRules::text(m_facts));
}

void ShareableChip::toggle()
{
    if (const std::optional<bool> wanted = ShareableChipRules::clicked(m_facts))
        m_state.operations().setShareable(m_taskID, *wanted);
    m_refreshCall.flush();
}

double ShareableChip::contentWidth() const
{
    return ShareableChipLook::glyph + ShareableChipLook::spacing + QFontMetricsF(m_font).horizontalAdvance(text());
}

QSize ShareableChip::sizeHint() const
{
    return {qCeil(contentWidth() + 2 * ShareableChipLook::padding), capsuleHeight};
}

void ShareableChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = m_facts.shareable ? Theme::accent.in(*this) : Theme::text.in(*this);
    QColor fill = m_facts.shareable ? Theme::accent.in(*this) : Theme::fill.in(*this);
    if (m_facts.shareable)
        fill.setAlphaF(float(ShareableChipLook::accentFill));
    else
        ink.setAlphaF(float(ink.alphaF() * ShareableChipLook::restingOpacity));
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), capsuleHeight / 2.0, capsuleHeight / 2.0);
    painter.fillPath(capsule, fill);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent.in(*this), 1.5));
        painter.drawPath(capsule);
    }

    double x = (width() - contentWidth()) / 2;
    painter.drawPixmap(QPointF(x, (capsuleHeight - ShareableChipLook::glyph) / 2),
                       Icons::pixmap(ShareableChipLook::symbol(m_facts.shareable), ink, ShareableChipLook::glyph, devicePixelRatioF()));
    x += ShareableChipLook::glyph + ShareableChipLook::spacing;
    painter.setFont(m_font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, capsuleHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void ShareableChip::mousePressEvent(QMouseEvent* event)
{
    // The whole capsule is the chip's own: a click on it never reaches the row behind it.
    event->accept();
}

void ShareableChip::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void ShareableChip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QWidget::keyPressEvent(event);
    toggle();
}
