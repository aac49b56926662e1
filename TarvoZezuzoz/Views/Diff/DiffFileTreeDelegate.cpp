#include <TarvoZezuzoz/Views/Diff/DiffFileTreeDelegate.h>

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTreeModel.h>
#include <TarvoZezuzoz/Views/Diff/StepTag.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <optional>

using namespace SymbolLiterals;

namespace treeRowPaint {

constexpr int leadingInset = 4;
constexpr int trailingInset = 6;
constexpr int chevronBoxWidth = 10;
constexpr double chevronSize = 8.5;
constexpr double iconSize = 11;
constexpr int folderSpacing = 5;
constexpr int fileSpacing = 6;
constexpr int minimumSpace = 4;
constexpr int dotSide = 6;
constexpr double threadMarkSize = 9.5;
constexpr int countsSpacing = 4;
constexpr double selectedCornerRadius = 6;

const QChar minusSign(0x2212);

QString addedText(const QModelIndex& index)
{
    return QStringLiteral("+") + QString::number(index.data(DiffFileTreeModel::AddedRole).toLongLong());
}

QString removedText(const QModelIndex& index)
{
    return minusSign + QString::number(index.data(DiffFileTreeModel::RemovedRole).toLongLong());
}

QFont countsFont()
{
    return Theme::font(10.5);
}

// Where each part of a row goes; parts a row does not show stay empty.
struct RowLayout {
    QRectF chevron;
    QRectF icon;
    QRectF name;
    QRectF pendingDot;
    QRectF threadMark;
    QRectF stepTag;
    QRectF added;
    QRectF removed;
};

QRectF centredBox(double x, double width, double height, const QRectF& row)
{
    return {x, row.center().y() - height / 2, width, height};
}

// Lays the trailing parts out from the right edge, each `spacing` apart, and returns where the
// name has to stop.
double layOutTrailing(const QModelIndex& index, const QRectF& row, RowLayout& layout)
{
    double right = row.right() - trailingInset;
    const auto place = [&](QRectF& into, double width, double height) {
        into = centredBox(right - width, width, height, row);
        right -= width + fileSpacing;
    };
    const QFontMetricsF counts(countsFont());
    const double removedWidth = counts.horizontalAdvance(removedText(index));
    layout.removed = centredBox(right - removedWidth, removedWidth, counts.height(), row);
    right -= removedWidth + countsSpacing;
    place(layout.added, counts.horizontalAdvance(addedText(index)), counts.height());
    const QVariant step = index.data(DiffFileTreeModel::StepLabelRole);
    if (step.isValid()) {
        const QSize box = StepTag::boxSize(step.toString());
        place(layout.stepTag, box.width(), box.height());
    }
    if (index.data(DiffFileTreeModel::ThreadedRole).toBool())
        place(layout.threadMark, threadMarkSize, threadMarkSize);
    if (index.data(DiffFileTreeModel::PendingRole).toBool())
        place(layout.pendingDot, dotSide, dotSide);
    return right + fileSpacing - minimumSpace;
}

RowLayout layOut(const QModelIndex& index, const QRectF& full)
{
    const QRectF row = full.adjusted(0, 0, 0, -DiffFileTreeDelegate::rowGap);
    const bool folder = index.data(DiffFileTreeModel::IsFolderRole).toBool();
    const int spacing = folder ? folderSpacing : fileSpacing;
    RowLayout layout;
    double x = row.left() + index.data(DiffFileTreeModel::DepthRole).toInt() * DiffFileTreeDelegate::indentPerDepth
        + leadingInset;
    layout.chevron = centredBox(x, chevronBoxWidth, chevronBoxWidth, row);
    x += chevronBoxWidth + spacing;
    layout.icon = centredBox(x, iconSize, iconSize, row);
    x += iconSize + spacing;
    double nameEnd = row.right() - trailingInset;
    if (folder) {
        if (index.data(DiffFileTreeModel::PendingRole).toBool()) {
            layout.pendingDot = centredBox(nameEnd - dotSide, dotSide, dotSide, row);
            nameEnd -= dotSide + minimumSpace;
        }
    } else {
        nameEnd = layOutTrailing(index, row, layout);
    }
    layout.name = QRectF(x, row.top(), std::max(0.0, nameEnd - x), row.height());
    return layout;
}

// The open folder is drawn as an outline, the closed one filled, as the bundled set has no folder.
void paintFolderGlyph(QPainter& painter, const QRectF& box, bool open, const QColor& color)
{
    const QRectF body = box.adjusted(0.5, 2, -0.5, -1);
    QPainterPath shape;
    shape.moveTo(body.left(), body.top() + 1);
    shape.lineTo(body.left() + body.width() * 0.4, body.top() + 1);
    shape.lineTo(body.left() + body.width() * 0.5, body.top() + 2.5);
    shape.lineTo(body.right(), body.top() + 2.5);
    shape.lineTo(body.right(), body.bottom());
    shape.lineTo(body.left(), body.bottom());
    shape.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (open) {
        painter.setPen(QPen(color, 1.1));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    }
    painter.drawPath(shape);
    painter.restore();
}

void paintSymbol(QPainter& painter, const Symbol& symbol, const QRectF& box, double size, const QColor& color,
                 double turn = 0)
{
    const QPixmap glyph = Icons::pixmap(symbol, color, size, painter.device()->devicePixelRatioF());
    painter.save();
    painter.translate(box.center());
    painter.rotate(turn);
    painter.drawPixmap(QRectF(-size / 2, -size / 2, size, size), glyph, QRectF(glyph.rect()));
    painter.restore();
}

void paintName(QPainter& painter, const QRectF& box, const QString& name, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideMiddle, int(box.width()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void paintDot(QPainter& painter, const QRectF& box, Scheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent.in(scheme));
    painter.drawEllipse(box);
    painter.restore();
}

void paintFolderRow(QPainter& painter, const QModelIndex& index, const RowLayout& layout, Scheme scheme)
{
    const QColor muted = Theme::textMuted.in(scheme);
    const bool open = index.data(DiffFileTreeModel::OpenRole).toBool();
    const double turn = index.data(DiffFileTreeModel::ChevronTurnRole).toDouble();
    paintSymbol(painter, "chevron.right"_symbol, layout.chevron, chevronSize, muted, turn);
    paintFolderGlyph(painter, layout.icon, open, muted);
    paintName(painter, layout.name, index.data().toString(), Theme::font(12), muted);
    if (!layout.pendingDot.isEmpty())
        paintDot(painter, layout.pendingDot, scheme);
}

void paintFileRow(QPainter& painter, const QModelIndex& index, const QRectF& row, const RowLayout& layout,
                  Scheme scheme)
{
    const bool selected = index.data(DiffFileTreeModel::SelectedRole).toBool();
    if (selected) {
        QPainterPath background;
        background.addRoundedRect(row, selectedCornerRadius, selectedCornerRadius);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(background, Theme::fillSelected.in(scheme));
        painter.restore();
    }
    if (index.data(DiffFileTreeModel::InProgressRole).toBool())
        paintSymbol(painter, "pencil.circle"_symbol, layout.icon, iconSize, Theme::State::building.in(scheme));
    else
        paintSymbol(painter, "doc.text"_symbol, layout.icon, iconSize, Theme::textMuted.in(scheme));
    const QFont nameFont = Theme::font(12.5, selected ? QFont::Medium : QFont::Normal);
    paintName(painter, layout.name, index.data().toString(), nameFont, Theme::text.in(scheme));
    if (!layout.pendingDot.isEmpty())
        paintDot(painter, layout.pendingDot, scheme);
    if (!layout.threadMark.isEmpty())
        paintSymbol(painter, "bubble.left"_symbol, layout.threadMark, threadMarkSize, Theme::textMuted.in(scheme));
    if (!layout.stepTag.isEmpty())
        StepTag::paint(painter, layout.stepTag, index.data(DiffFileTreeModel::StepLabelRole).toString(), scheme);
    painter.setFont(countsFont());
    painter.setPen(Theme::State::merged.in(scheme));
    painter.drawText(layout.added, Qt::AlignCenter, addedText(index));
    painter.setPen(Theme::State::cancelled.in(scheme));
    painter.drawText(layout.removed, Qt::AlignCenter, removedText(index));
}

void paintFocus(QPainter& painter, const QRectF& row, Scheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent.in(scheme), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), selectedCornerRadius, selectedCornerRadius);
    painter.restore();
}

std::optional<QString> partHelp(const QModelIndex& index, const RowLayout& layout, const QPointF& at)
{
    if (layout.pendingDot.contains(at))
        return DiffFileTreeDelegate::tr("Comments waiting to be sent");
    if (layout.threadMark.contains(at))
        return DiffFileTreeDelegate::tr("Review threads on GitHub");
    if (layout.stepTag.contains(at))
        return index.data(DiffFileTreeModel::StepHelpRole).toString();
    return std::nullopt;
}

} // namespace treeRowPaint

void DiffFileTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Scheme scheme = schemeOf(option.palette);
    const treeRowPaint::RowLayout layout = treeRowPaint::layOut(index, option.rect);
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    if (index.data(DiffFileTreeModel::IsFolderRole).toBool())
        treeRowPaint::paintFolderRow(*painter, index, layout, scheme);
    else
        treeRowPaint::paintFileRow(*painter, index, row, layout, scheme);
    if (option.state.testFlag(QStyle::State_HasFocus))
        treeRowPaint::paintFocus(*painter, row, scheme);
}

QSize DiffFileTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int height = index.data(DiffFileTreeModel::IsFolderRole).toBool() ? folderRowHeight : fileRowHeight;
    return {option.rect.width(), height + rowGap};
}

bool DiffFileTreeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), helpAt(index, option.rect, event->pos()), view);
    return true;
}

QString DiffFileTreeDelegate::helpAt(const QModelIndex& index, const QRect& row, const QPointF& at)
{
    const std::optional<QString> part = treeRowPaint::partHelp(index, treeRowPaint::layOut(index, row), at);
    return part.value_or(index.data(Qt::ToolTipRole).toString());
}
