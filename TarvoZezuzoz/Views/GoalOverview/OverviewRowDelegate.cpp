#include "OverviewRowDelegate.h"

#include "OverviewRowsModel.h"

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QtMath>

using namespace SymbolLiterals;

namespace {

constexpr int overviewRowInset = 8;
constexpr int rowSpacing = 8;
constexpr double rowAvatarSize = 18;

QString rowText(const std::string& text)
{
    return QString::fromStdString(text);
}

Symbol rowStateSymbol(TaskState state)
{
    return Icons::find(symbolName(state)).value_or("eye"_symbol);
}

// Draws `text` at `x` centred on `centreY` and returns where it ends.
int drawRowText(QPainter& painter, int x, int centreY, const QString& text, const QFont& font, const QColor& ink, int maxWidth = -1)
{
    const QFontMetrics metrics(font);
    QString shown = text;
    if (maxWidth >= 0)
        shown = metrics.elidedText(text, Qt::ElideRight, maxWidth);
    const int width = metrics.horizontalAdvance(shown);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(x, centreY - metrics.height() / 2, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    return x + width;
}

const ZezuzozTask* rowTask(const QModelIndex& index)
{
    const auto* model = qobject_cast<const OverviewRowsModel*>(index.model());
    return model ? model->task(index.row()) : nullptr;
}

} // namespace

OverviewRowDelegate::OverviewRowDelegate(AppState& state, Look look, QObject* parent)
    : QStyledItemDelegate(parent), m_state(state), m_look(look)
{
}

QSize OverviewRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

// A row is drawn once into its face and blitted from then on: rows that only move (a task that
// left the lane above them) cost a copy, not a new layout of their texts.
void OverviewRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ZezuzozTask* task = rowTask(index);
    if (!task)
        return;
    const Scheme scheme = schemeOf(option.palette);
    const qreal ratio = TaskPaint::pixelRatio(*painter);
    const FaceKey key{m_look.numbered ? index.row() : -1, index.row() == m_hovered, m_state.navigation().showInspector() && m_state.navigation().selectedTask() == task->id,
                      index.row() == m_targeted, option.rect.size(), scheme, ratio};
    if (m_faces.size() > maximumFaces)
        m_faces.clear();
    Face& face = m_faces[task->id];
    if (face.pixmap.isNull() || !(face.key == key)) {
        face.key = key;
        face.pixmap = QPixmap((QSizeF(option.rect.size()) * ratio).toSize());
        face.pixmap.setDevicePixelRatio(ratio);
        face.pixmap.fill(Qt::transparent);
        QPainter drawn(&face.pixmap);
        paintFace(drawn, QRect(QPoint(0, 0), option.rect.size()), *task, key);
    }
    painter->drawPixmap(option.rect.topLeft(), face.pixmap);
}

bool OverviewRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const ZezuzozTask* task = event->type() == QEvent::ToolTip ? rowTask(index) : nullptr;
    const std::optional<QRectF> chip = task ? effortChipRect(option.rect, *task) : std::nullopt;
    if (!chip || !chip->contains(event->pos()))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), EffortChip(rowText(*task->effort)).help(), view->viewport(), chip->toAlignedRect());
    return true;
}

std::optional<QRectF> OverviewRowDelegate::effortChipRect(const QRect& rect, const ZezuzozTask& task) const
{
    if (!task.effort || m_look.showsProgress)
        return std::nullopt;
    const double people = AvatarPair::sizeFor(rowAvatarSize, task.agent.has_value()).width();
    const double width = EffortChip(rowText(*task.effort)).sizeThatFits({}).width();
    const int right = rect.right() - overviewRowInset - int(people) - rowSpacing - qCeil(width);
    return QRectF(right, rect.center().y() - EffortChip::height / 2, width, EffortChip::height);
}

void OverviewRowDelegate::forget(const std::string& id)
{
    m_faces.erase(id);
}

void OverviewRowDelegate::forgetAll()
{
    m_faces.clear();
}

void OverviewRowDelegate::paintFace(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const FaceKey& key) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (key.selected || key.hovered) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, (key.selected ? Theme::fillSelected : Theme::fillSubtle).in(key.scheme));
    }
    const int left = paintLeading(painter, rect, task, key.place, key.hovered, key.scheme);
    const int right = paintTrailing(painter, rect, task, key.scheme);
    paintLines(painter, QRect(left, rect.top(), std::max(0, right - rowSpacing - left), rect.height()), task, key.scheme);
    if (key.targeted) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect.left(), rect.top(), rect.width(), 3), 1.5, 1.5);
        painter.fillPath(capsule, Theme::State::building.in(key.scheme));
    }
}

// The handle, the queue place or the state's symbol, and the id at its natural width.
int OverviewRowDelegate::paintLeading(QPainter& painter, const QRect& rect, const ZezuzozTask& task, int row, bool hovered, Scheme scheme) const
{
    const qreal ratio = TaskPaint::pixelRatio(painter);
    const int centreY = rect.center().y();
    int x = rect.left() + overviewRowInset;
    if (m_look.draggable) {
        const QColor ink = TaskPaint::faded(Theme::textFaint.in(scheme), hovered ? 1.0 : 0.4);
        painter.drawPixmap(QPointF(x, centreY - 5), TaskPaint::symbol("line.3.horizontal"_symbol, ink, 10, ratio));
        x += 10 + rowSpacing;
    }
    if (m_look.numbered) {
        const QRectF badge(x, centreY - 9, 18, 18);
        QPainterPath box;
        box.addRoundedRect(badge, 4, 4);
        painter.fillPath(box, TaskPaint::faded(Theme::State::building.in(scheme), 0.14));
        painter.setFont(Theme::font(10.5, QFont::DemiBold));
        painter.setPen(Theme::State::building.in(scheme));
        painter.drawText(badge, Qt::AlignCenter, QString::number(row + 1));
        x += 18 + rowSpacing;
    } else if (!m_look.showsProgress) {
        painter.drawPixmap(QPointF(x + 2, centreY - 6), TaskPaint::symbol(rowStateSymbol(task.state), Theme::State::of(task.state).in(scheme), 12, ratio));
        x += 18 + rowSpacing;
    }
    x = drawRowText(painter, x, centreY, rowText(task.id), Theme::monospacedFont(11), Theme::textFaint.in(scheme));
    return x + rowSpacing;
}

// The people, the effort and a start still to come, from the right edge.
int OverviewRowDelegate::paintTrailing(QPainter& painter, const QRect& rect, const ZezuzozTask& task, Scheme scheme) const
{
    const qreal ratio = TaskPaint::pixelRatio(painter);
    const int centreY = rect.center().y();
    const QPixmap pair = TaskPaint::avatarPair(task.owner, task.agent, rowAvatarSize, scheme, ratio);
    int right = rect.right() - overviewRowInset - int(pair.deviceIndependentSize().width());
    painter.drawPixmap(QPointF(right, centreY - pair.deviceIndependentSize().height() / 2), pair);
    if (const std::optional<QRectF> chip = effortChipRect(rect, task)) {
        right = int(chip->left());
        EffortChip(rowText(*task.effort)).paint(painter, *chip, scheme);
    }
    if (task.startAt && *task.startAt > m_state.clock().wallNow()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(task.startAt->time_since_epoch()).count();
        const QString when = QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(), QLocale::ShortFormat);
        TaskPaint::Chip badge{QStringLiteral("Starts ") + when, Theme::font(11, QFont::Medium), Theme::State::building.in(scheme),
                              TaskPaint::faded(Theme::State::building.in(scheme), 0.12), 7, 18, std::nullopt, "clock"_symbol, 10, 4};
        right -= rowSpacing + int(TaskPaint::chipWidth(badge));
        TaskPaint::paintChip(painter, QPointF(right, centreY - 9), badge);
    }
    return right;
}

// The title over the next step (queued tasks) or the progress line (the in-motion block).
void OverviewRowDelegate::paintLines(QPainter& painter, const QRect& box, const ZezuzozTask& task, Scheme scheme) const
{
    const QFont titleFont = Theme::font(12.5, QFont::Medium);
    const QFont lineFont = Theme::font(11);
    std::optional<QString> second;
    if (!m_look.showsProgress)
        if (const std::optional<std::string> next = OverviewRules::nextLine(task))
            second = rowText(*next);
    const bool twoLines = second || m_look.showsProgress;
    const int titleY = twoLines ? box.top() + 12 : box.center().y();
    drawRowText(painter, box.left(), titleY, rowText(task.title), titleFont, Theme::text.in(scheme), box.width());
    const int lineY = box.top() + 28;
    if (second) {
        drawRowText(painter, box.left(), lineY, *second, lineFont, Theme::textMuted.in(scheme), box.width());
        return;
    }
    if (!m_look.showsProgress)
        return;
    const qreal ratio = TaskPaint::pixelRatio(painter);
    const QColor stateInk = Theme::State::of(task.state).in(scheme);
    int x = box.left();
    painter.drawPixmap(QPointF(x, lineY - 5), TaskPaint::symbol(rowStateSymbol(task.state), stateInk, 10, ratio));
    x = drawRowText(painter, x + 13, lineY, rowText(std::string(label(task.state))), Theme::font(11, QFont::Medium), stateInk) + rowSpacing;
    if (const std::optional<std::string> counter = OverviewRules::stepCounter(task))
        x = drawRowText(painter, x, lineY, rowText(*counter), lineFont, Theme::textMuted.in(scheme)) + rowSpacing;
    const TaskProgressFooter footer(m_state, task, true);
    const int width = std::max(0, box.right() - x);
    const int height = footer.heightForWidth(width);
    painter.save();
    painter.setClipRect(box);
    footer.paint(painter, QRect(x, lineY - height / 2, width, height), scheme, m_state.clock().wallNow());
    painter.restore();
}
