#include "ActivityRowDelegate.h"

#include "ActivityRows.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace {

void paintActivityAvatar(QPainter& painter, const Agent& agent, const QRectF& face, Scheme scheme)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeColor::of(agent.color).in(scheme));
    painter.drawEllipse(face);
    painter.setPen(Qt::white);
    painter.setFont(Theme::font(face.height() * 0.42, QFont::DemiBold));
    painter.drawText(face, Qt::AlignCenter, QString::fromStdString(agent.initials()));
}

double paintElided(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QRectF& box)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    return box.left() + metrics.horizontalAdvance(shown);
}

void paintActivityHeader(QPainter& painter, const QRect& box, const ActivityLine& shown, Scheme scheme)
{
    QFont font = Theme::font(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QString title = QString::fromStdString(shown.title.substr(0, shown.title.find('\n'))).toUpper();
    paintElided(painter, title, font, Theme::textMuted.in(scheme), QRectF(box.left(), box.bottom() - 16, box.width(), 14));
}

void paintActivityEntry(QPainter& painter, const QRect& box, const ActivityLine& shown, Scheme scheme)
{
    // The day's card: rounded at its first and last entry, one border around them all.
    QPainterPath card;
    const QRectF cardBox = QRectF(box).adjusted(0.5, shown.first ? 0.5 : -12, -0.5, shown.last ? -0.5 : 12);
    card.addRoundedRect(cardBox, 12, 12);
    painter.save();
    painter.setClipRect(box);
    painter.fillPath(card, Theme::cardBG.in(scheme));
    painter.setPen(QPen(Theme::stroke.in(scheme), 1));
    painter.drawPath(card);
    painter.restore();
    if (!shown.last) {
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.drawLine(QPointF(box.left() + 46, box.bottom() + 0.5), QPointF(box.right() - 0.5, box.bottom() + 0.5));
    }
    const QRectF inner = QRectF(box).adjusted(14, 10, -14, -10);
    paintActivityAvatar(painter, shown.who, QRectF(inner.left(), inner.top(), 22, 22), scheme);
    const QFont ageFont = Theme::font(11.5);
    const double ageWidth = QFontMetricsF(ageFont).horizontalAdvance(QString::fromStdString(shown.age));
    painter.setFont(ageFont);
    painter.setPen(Theme::textFaint.in(scheme));
    painter.drawText(QRectF(inner.right() - ageWidth - 1, inner.top(), ageWidth + 1, 18), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(shown.age));
    const double left = inner.left() + 32;
    const double right = inner.right() - ageWidth - 8;
    const double nameEnd = paintElided(painter, QString::fromStdString(shown.actor), Theme::font(13, QFont::DemiBold), Theme::text.in(scheme),
                                       QRectF(left, inner.top(), right - left, 18));
    QColor body = Theme::text.in(scheme);
    body.setAlphaF(0.85f);
    paintElided(painter, QStringLiteral(" ") + QString::fromStdString(shown.text), Theme::font(13), body,
                QRectF(nameEnd, inner.top(), right - nameEnd, 18));
    const QRectF taskLine(left, inner.top() + 21, right - left, 16);
    double x = paintElided(painter, QString::fromStdString(shown.taskID), Theme::monospacedFont(11), Theme::textMuted.in(scheme), taskLine) + 6;
    x = paintElided(painter, QString::fromStdString(shown.taskTitle), Theme::font(11.5), Theme::textMuted.in(scheme),
                    QRectF(x, taskLine.top(), std::max(0.0, (taskLine.right() - x) * 0.7), taskLine.height())) + 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeColor::of(shown.goalColor).in(scheme));
    painter.drawEllipse(QRectF(x, taskLine.center().y() - 2.5, 5, 5));
    paintElided(painter, QString::fromStdString(shown.goalName), Theme::font(11.5), Theme::textMuted.in(scheme),
                QRectF(x + 11, taskLine.top(), taskLine.right() - x - 11, taskLine.height()));
}

} // namespace

QRect ActivityRowDelegate::column(const QRect& line)
{
    const int width = std::min(columnMaximum - 2 * sidePadding, line.width() - 2 * sidePadding);
    return {line.left() + std::max(sidePadding, (line.width() - width) / 2), line.top(), std::max(0, width), line.height()};
}

void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* rows = qobject_cast<const ActivityRows*>(index.model());
    if (!rows)
        return;
    const ActivityLine& shown = rows->line(index.row());
    const Scheme scheme = option.widget ? schemeOf(*option.widget) : Scheme::light;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (shown.header)
        paintActivityHeader(*painter, column(option.rect), shown, scheme);
    else
        paintActivityEntry(*painter, column(option.rect), shown, scheme);
    painter->restore();
}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* rows = qobject_cast<const ActivityRows*>(index.model());
    int height = rowHeight;
    if (rows && rows->line(index.row()).header)
        height = rows->line(index.row()).top ? topHeaderHeight : headerHeight;
    return {option.rect.width(), height};
}
