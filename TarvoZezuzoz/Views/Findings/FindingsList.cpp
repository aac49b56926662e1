#include "FindingsList.h"

#include "FindingsPicks.h"
#include "FindingsView.h"

#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <optional>
#include <utility>

using namespace SymbolLiterals;
using FindingsRules::Row;

namespace {

constexpr int findingTextMaxLines = 3;

QString findingsRowText(const Row& row)
{
    return ReviewParts::qt(row.text.empty() ? std::string("(no text kept)") : row.text);
}

QRect findingsCheckbox(const QRect& row)
{
    return {row.left() + 6, row.top() + 10, 18, 18};
}

QFont findingsTextFont()
{
    return Theme::font(12.5);
}

QFont findingsBadgeFont()
{
    return Theme::font(11, QFont::Medium);
}

int findingsBadgeWidth(const QString& label)
{
    return QFontMetrics(findingsBadgeFont()).horizontalAdvance(label) + 14;
}

// The text's room in a row `rowWidth` wide: from after the dot to 8 before the badge.
int findingsTextWidth(int rowWidth, const QString& badge)
{
    return std::max(40, rowWidth - 6 - 18 - 32 - 8 - findingsBadgeWidth(badge) - 6);
}

// The finding's text in at most three lines, word-wrapped; what does not fit ends the third in "…".
QStringList findingsTextLines(const QString& text, int width)
{
    QStringList lines;
    const QFont font = findingsTextFont();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == findingTextMaxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QRectF findingsDot(const QRect& row)
{
    return {double(findingsCheckbox(row).right() + 12), double(row.top() + 15), 8, 8};
}

// What the pointer over a row is told: the pick box picks, the dot names the severity, the rest opens
// the task.
QString findingsRowHelp(const QRect& box, QPoint at, const Row& row, bool picked)
{
    if (findingsCheckbox(box).contains(at))
        return picked ? QStringLiteral("Deselect") : QStringLiteral("Select, to make a task from it");
    if (findingsDot(box).adjusted(-2, -2, 2, 2).contains(at))
        return ReviewParts::qt(FindingsTask::capitalised(row.severity.rawValue()));
    return QStringLiteral("Open ") + ReviewParts::qt(row.task);
}

} // namespace

FindingsListModel::FindingsListModel(const Wire::StatsSummary& summary, const std::vector<std::string>& keys, const FindingsPicks& picks, QObject* parent)
    : QAbstractListModel(parent), m_summary(summary), m_keys(keys), m_picks(picks)
{
}

void FindingsListModel::show(std::vector<std::size_t> shown)
{
    if (shown == m_shown) {
        rowsRepaint();
        return;
    }
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

void FindingsListModel::rowsRepaint()
{
    if (!m_shown.empty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1));
}

QVariant FindingsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_shown.size())
        return {};
    const Row& row = rowAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return findingsRowText(row);
    return {};
}

bool FindingsListModel::pickedRecent(std::size_t recentIndex) const
{
    return m_picks.contains(m_keys[recentIndex]);
}

FindingsRowDelegate::FindingsRowDelegate(FindingsView& view, FindingsListModel& model) : QStyledItemDelegate(&view), m_view(view), m_model(model)
{
}

QSize FindingsRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = m_view.listView()->viewport()->width();
    if (width != m_linesWidth) {
        m_linesWidth = width;
        m_lineHeight = QFontMetrics(findingsTextFont()).lineSpacing();
        m_lines.assign(m_model.recentCount(), 0);
    }
    const std::size_t at = m_model.recentIndex(index.row());
    if (m_lines[at] == 0) {
        const Row& row = m_model.rowAt(index.row());
        m_lines[at] = std::uint8_t(findingsTextLines(index.data().toString(), findingsTextWidth(width, ReviewParts::qt(FindingsRules::statusStyle(row.status).text))).size());
    }
    return {option.rect.width(), rowChrome + m_lines[at] * m_lineHeight};
}

void FindingsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintRow(painter, option, m_model.recentIndex(index.row()), index.row() > 0, &m_cuts.begin(index, option.rect));
}

void FindingsRowDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, std::size_t recentIndex, bool hairline, CutTexts::Row* cuts) const
{
    const QWidget& on = *option.widget;
    const Row& row = m_model.recentRow(recentIndex);
    const bool picked = m_model.pickedRecent(recentIndex);
    const QRect box = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (picked) {
        QPainterPath back;
        back.addRoundedRect(QRectF(box).adjusted(0, 1, 0, -1), 7, 7);
        painter->fillPath(back, Theme::fillSelected.in(on));
    }
    const QRect check = findingsCheckbox(box);
    if (picked)
        painter->drawPixmap(check.adjusted(2, 2, -2, -2), Icons::pixmap("checkmark.square.fill"_symbol, Theme::accent.in(on), 14, on.devicePixelRatioF()));
    else {
        painter->setPen(QPen(Theme::textFaint.in(on), 1.2));
        painter->drawRoundedRect(QRectF(check).adjusted(3, 3, -3, -3), 3, 3);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(ReviewParts::tone(FindingsRules::severityTone(row.severity)).in(on));
    painter->drawEllipse(findingsDot(box));

    const ReviewRules::Look status = FindingsRules::statusStyle(row.status);
    QFont badgeFont = findingsBadgeFont();
    const QString badgeText = ReviewParts::qt(status.text);
    const int badgeWidth = findingsBadgeWidth(badgeText);
    const QRect badge(box.right() - 6 - badgeWidth, box.top() + 10, badgeWidth, 18);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(badge), 9, 9);
    painter->fillPath(capsule, ReviewParts::faded(ReviewParts::tone(status.tone), 0.12).in(on));
    painter->setFont(badgeFont);
    painter->setPen(ReviewParts::tone(status.tone).in(on));
    painter->drawText(badge, Qt::AlignCenter, badgeText);

    const int left = check.right() + 32;
    const int right = left + findingsTextWidth(box.width(), badgeText);
    const QFont textFont = findingsTextFont();
    const int lineHeight = QFontMetrics(textFont).lineSpacing();
    painter->setFont(textFont);
    painter->setPen((row.text.empty() ? Theme::textFaint : Theme::text).in(on));
    int y = box.top() + 8;
    const QString whole = findingsRowText(row);
    const QStringList lines = findingsTextLines(whole, right - left);
    if (cuts && lines.size() == findingTextMaxLines && lines.back().endsWith(QChar(0x2026)))
        cuts->keep(QRectF(left, y, right - left, lineHeight * lines.size()), whole);
    for (const QString& line : lines) {
        painter->drawText(QRect(left, y, right - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    // Draws a run of text from `x` on the line at `top`, cut to `room`; the width it took.
    const auto run = [&](const QString& text, const QFont& font, ThemeColor ink, int x, int top, int room, Qt::TextElideMode cut) {
        painter->setFont(font);
        painter->setPen(ink.in(on));
        const QRect at(x, top, std::max(0, room), 15);
        const QString shown = cuts ? cuts->fitted(at, font, text, cut) : QFontMetrics(font).elidedText(text, cut, at.width());
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter, shown);
        return QFontMetrics(font).horizontalAdvance(shown);
    };
    const QFont metaFont = Theme::font(11.5);
    const QFont codeFont = Theme::monospacedFont(11);
    const QString kind = ReviewParts::qt(FindingsTask::capitalised(row.kind.rawValue()) + " \u00B7 " + FindingsTask::capitalised(row.severity.rawValue()));
    int x = left + run(kind, metaFont, Theme::textMuted, left, y + 2, right - left, Qt::ElideRight) + 8;
    if (row.file)
        run(ReviewParts::qt(*row.file), codeFont, Theme::textMuted, x, y + 2, right - x, Qt::ElideMiddle);
    x = left + run(ReviewParts::qt(row.task), codeFont, Theme::textFaint, left, y + 18, right - left, Qt::ElideRight) + 6;
    const QString round = QStringLiteral("\u00B7 round %1").arg(row.raisedIn);
    const int roundWidth = QFontMetrics(metaFont).horizontalAdvance(round);
    x += run(ReviewParts::qt(row.title), metaFont, Theme::textFaint, x, y + 18, right - x - 6 - roundWidth, Qt::ElideRight) + 6;
    run(round, metaFont, Theme::textFaint, x, y + 18, right - x, Qt::ElideRight);
    if (hairline) {
        painter->setPen(QPen(Theme::border.in(on), 1));
        painter->drawLine(box.left(), box.top(), box.right(), box.top());
    }
    painter->restore();
}

bool FindingsRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (findingsCheckbox(option.rect).contains(mouse->position().toPoint()))
        m_view.toggle(m_model.recentIndex(index.row()));
    else
        m_view.open(m_model.rowAt(index.row()).task);
    return true;
}

bool FindingsRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (m_cuts.showWhole(*event, *view, index, option.rect))
        return true;
    QToolTip::showText(event->globalPos(), findingsRowHelp(option.rect, event->pos(), m_model.rowAt(index.row()), m_model.picked(index.row())), view);
    return true;
}

void FindingsListView::bind(FindingsListModel& model, FindingsRowDelegate& delegate)
{
    m_model = &model;
    m_delegate = &delegate;
    setModel(&model);
    setItemDelegate(&delegate);
}

void FindingsListView::changeMoving(const std::function<void()>& change)
{
    const bool wasDrawn = isVisible();
    const std::vector<Place> before = wasDrawn ? drawnRows() : std::vector<Place>();
    const std::vector<Place> wasInView = wasDrawn ? placesInView() : std::vector<Place>();
    const std::vector<std::size_t> wasShown = m_model->shown();
    change();
    if (!isVisible()) {
        stopMoving();
        return;
    }
    doItemsLayout();
    const std::vector<Place> after = placesInView();
    if (!after.empty()) {
        const QRect first = visualRect(m_model->index(0));
        m_rowLeft = first.left();
        m_rowWidth = first.width();
    }
    m_moves = FindingsRowMotion::plan(before, after, beyond(wasShown, wasInView), beyond(m_model->shown(), after), viewport()->height());
    m_position = 0;
    m_placedAt = placing();
    SpringAnimation::replace(
        *this, FindingsView::rowMotionName(), Springs::quick,
        [this](double position) {
            m_position = position;
            viewport()->update();
        },
        [this] {
            m_moves.clear();
            viewport()->update();
        });
    viewport()->update();
}

void FindingsListView::stopMoving()
{
    if (m_moves.empty())
        return;
    m_moves.clear();
    delete SpringAnimation::running(*this, FindingsView::rowMotionName());
    viewport()->update();
}

void FindingsListView::paintEvent(QPaintEvent* event)
{
    if (!m_moves.empty() && placing() != m_placedAt)
        stopMoving();
    if (m_moves.empty()) {
        QListView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Each row on its own patch of the card, so a row gliding over one that fades hides it. The
    // patch stops short of the row's last line of pixels, which the hairline of the row below
    // shares.
    const QColor ground = Theme::cardBG.in(*this);
    for (const Place& place : FindingsRowMotion::at(m_moves, m_position)) {
        option.rect = QRect(m_rowLeft, place.top, m_rowWidth, place.height);
        painter.setOpacity(place.opacity);
        painter.fillRect(option.rect.adjusted(0, 0, 0, -1), ground);
        m_delegate->paintRow(&painter, option, place.row, place.hairline);
    }
}

std::vector<FindingsListView::Place> FindingsListView::placesInView() const
{
    std::vector<Place> places;
    const int height = viewport()->height();
    const QModelIndex top = indexAt(QPoint(1, 1));
    for (int row = top.isValid() ? top.row() : 0; row < m_model->rowCount({}); ++row) {
        const QRect box = visualRect(m_model->index(row));
        if (box.top() >= height)
            break;
        if (box.bottom() >= 0)
            places.push_back({m_model->recentIndex(row), box.top(), box.height(), 1, row > 0});
    }
    return places;
}

std::vector<FindingsListView::Place> FindingsListView::drawnRows() const
{
    if (m_moves.empty() || placing() != m_placedAt)
        return placesInView();
    std::vector<Place> drawn = FindingsRowMotion::at(m_moves, m_position);
    const int height = viewport()->height();
    std::erase_if(drawn, [height](const Place& place) { return place.top >= height || place.top + place.height <= 0; });
    return drawn;
}

FindingsRowMotion::Beyond FindingsListView::beyond(const std::vector<std::size_t>& shown, const std::vector<Place>& inView)
{
    const std::optional<std::size_t> first = inView.empty() ? std::nullopt : std::optional(inView.front().row);
    return [&shown, first](std::size_t row) -> std::optional<FindingsRowMotion::Side> {
        if (!std::ranges::binary_search(shown, row))
            return std::nullopt;
        return first && row < *first ? FindingsRowMotion::Side::above : FindingsRowMotion::Side::below;
    };
}
