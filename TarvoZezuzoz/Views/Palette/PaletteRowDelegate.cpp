#include "PaletteRowDelegate.h"

#include "PaletteRowLook.h"
#include "PaletteRows.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractItemView>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every keystroke paints the rows again with the same few symbols: each is drawn from its SVG once.
const QPixmap& paletteSymbol(const Symbol& symbol, const QColor& color, double size, qreal ratio)
{
    static QHash<QString, QPixmap> drawn;
    const QString key = QString::fromUtf8(symbol.file.data(), qsizetype(symbol.file.size())) + QLatin1Char('|') +
                        QString::number(color.rgba(), 16) + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
                        QString::number(ratio);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.insert(key, Icons::pixmap(symbol, color, size, ratio));
    return *found;
}

void paintPaletteSymbol(QPainter& painter, const QString& name, const QColor& color, const QRectF& cell, double size)
{
    const std::optional<Symbol> symbol = Icons::find(name.toStdString());
    if (!symbol)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPixmap& pixmap = paletteSymbol(*symbol, color, size, ratio);
    painter.drawPixmap(QRectF(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size), pixmap, pixmap.rect());
}

// Text drawn from the left, cut to one line with an ellipsis and kept whole for the pointer; returns
// where it ended.
double paintText(QPainter& painter, CutTexts::Row& cuts, const QString& text, const QFont& font, const QColor& color, double x,
                 const QRectF& line, double widest)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const QString shown = cuts.fitted(QRectF(x, line.top(), std::max(0.0, widest), line.height()), font, text);
    const double width = metrics.horizontalAdvance(shown);
    painter.drawText(QRectF(x, line.top(), width + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    return x + width;
}

// The trailing marks from the right edge inwards; returns where they begin.
double paintTrailing(QPainter& painter, const PaletteRowLook& look, const QRectF& line, Scheme scheme)
{
    double right = line.right();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (look.badge) {
        const CapsuleStyle style = stateBadgeStyle(*look.badge);
        right -= capsuleWidth(style);
        paintCapsule(painter, style, QPointF(right, line.center().y() - style.height / 2), scheme, ratio);
        right -= 8;
    }
    if (look.clock) {
        paintPaletteSymbol(painter, QStringLiteral("clock"), Theme::textFaint.in(scheme), QRectF(right - 12, line.top(), 12, line.height()), 10.5);
        right -= 20;
    }
    if (look.goalChip) {
        const QFont font = Theme::font(11.5);
        const QFontMetricsF metrics(font);
        const QString name = metrics.elidedText(*look.goalChip, Qt::ElideRight, 140);
        const double width = 7 + 6 + 5 + metrics.horizontalAdvance(name) + 7;
        const QRectF chip(right - width, line.center().y() - 10, width, 20);
        QPainterPath capsule;
        capsule.addRoundedRect(chip, 10, 10);
        painter.fillPath(capsule, Theme::fill.in(scheme));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeColor::of(look.goalColor).in(scheme));
        painter.drawEllipse(QRectF(chip.left() + 7, chip.center().y() - 3, 6, 6));
        painter.setFont(font);
        painter.setPen(Theme::textMuted.in(scheme));
        painter.drawText(QRectF(chip.left() + 18, chip.top(), width - 18, chip.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        right = chip.left() - 8;
    }
    if (!look.hint.isEmpty()) {
        const QFont font = Theme::font(11.5);
        const double width = QFontMetricsF(font).horizontalAdvance(look.hint);
        painter.setFont(font);
        painter.setPen(Theme::textFaint.in(scheme));
        painter.drawText(QRectF(right - width - 1, line.top(), width + 1, line.height()), Qt::AlignRight | Qt::AlignVCenter, look.hint);
        right -= width;
    }
    return right;
}

void paintHeader(QPainter& painter, CutTexts::Row& cuts, const QRect& rect, const PaletteLine& shown, const AppState& state, Scheme scheme)
{
    const double top = rect.top() + (shown.first ? 10 : 14);
    const QRectF line(rect.left() + 18, top, rect.width() - 36, rect.bottom() + 1 - 4 - top);
    const double end = paintText(painter, cuts, QString::fromStdString(shown.title), Theme::font(11, QFont::DemiBold), Theme::textFaint.in(scheme),
                                 line.left(), line, line.width());
    if (!shown.taskID)
        return;
    const ZezuzozTask* task = state.taskSource().task(*shown.taskID);
    if (!task)
        return;
    const CapsuleStyle style = stateBadgeStyle(task->state);
    painter.save();
    painter.translate(end + 8, line.center().y());
    painter.scale(0.85, 0.85);
    paintCapsule(painter, style, QPointF(0, -style.height / 2), scheme, painter.device() ? painter.device()->devicePixelRatioF() : 1);
    painter.restore();
}

void paintItem(QPainter& painter, CutTexts::Row& cuts, const QRect& rect, const PaletteLine& shown, const AppState& state, Scheme scheme)
{
    const QRectF background = QRectF(rect).adjusted(8, 0, -8, 0);
    if (shown.flat == state.palette().paletteSelection()) {
        QPainterPath shape;
        shape.addRoundedRect(background, 7, 7);
        painter.fillPath(shape, Theme::fillSelected.in(scheme));
        QPainterPath bar;
        const QRectF barBox(background.left() - 1, background.center().y() - 9, 3, 18);
        bar.addRoundedRect(barBox, 1.5, 1.5);
        painter.fillPath(bar, Theme::accent.in(scheme));
    }
    const PaletteRowLook look = paletteRowLook(state, shown.item, shown.kind == PaletteSection::Kind::recent);
    const QRectF content = background.adjusted(10, 0, -10, 0);
    paintPaletteSymbol(painter, look.symbol, look.symbolColor.in(scheme), QRectF(content.left(), content.top(), 18, content.height()), 12);
    const double trailing = paintTrailing(painter, look, content, scheme);
    double x = content.left() + 18 + 10;
    const double textEnd = trailing - 8;
    if (!look.idText.isEmpty())
        x = paintText(painter, cuts, look.idText, Theme::monospacedFont(12), Theme::textMuted.in(scheme), x, content, textEnd - x) + 10;
    paintText(painter, cuts, look.title, Theme::font(13.5), look.titleColor.in(scheme), x, content, textEnd - x);
}

} // namespace

PaletteRowDelegate::PaletteRowDelegate(AppState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

void PaletteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* rows = qobject_cast<const PaletteRows*>(index.model());
    if (!rows)
        return;
    const PaletteLine& shown = rows->line(index.row());
    const Scheme scheme = option.widget ? schemeOf(*option.widget) : Scheme::light;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    CutTexts::Row& cuts = m_cuts.begin(index, option.rect);
    if (shown.header)
        paintHeader(*painter, cuts, option.rect, shown, m_state, scheme);
    else
        paintItem(*painter, cuts, option.rect, shown, m_state, scheme);
    painter->restore();
}

bool PaletteRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip && m_cuts.showWhole(*event, *view, index, option.rect))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* rows = qobject_cast<const PaletteRows*>(index.model());
    int height = rowHeight;
    if (rows && rows->line(index.row()).header)
        height = rows->line(index.row()).first ? firstHeaderHeight : headerHeight;
    return {option.rect.width(), height};
}
