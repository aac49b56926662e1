#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Views/Statistics/MergeCalendar.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QButtonGroup>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double headerHeight = 24;
constexpr double monthRow = 12;
constexpr double footerHeight = 16;
constexpr double partGap = 12;

QString countedDays(std::int64_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// A date as the cell's own day: a calendar date has no zone to move it.
QString dayText(const QDate& date, const QString& format)
{
    return QLocale().toString(date, format);
}

} // namespace

ThemeColor mergeShade(std::int64_t level)
{
    static constexpr std::array<ThemeColor, 4> shades{ThemeColor::hex(0xF7DC9C, 0x5A3E1C), ThemeColor::hex(0xF2A957, 0x9A5A22),
        ThemeColor::hex(0xE0662E, 0xD86A2E), ThemeColor::hex(0xB3301E, 0xFF8E52)};
    if (level <= 0)
        return Theme::fill;
    return shades[std::size_t(std::min<std::int64_t>(level, 4) - 1)];
}

MergeCalendar::MergeCalendar(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.calendar"));
    setMouseTracking(true);
    m_picker = new SegmentedControl(this);
    for (const int days : ranges) {
        SegmentButton* segment = m_picker->addSegment(days == 365 ? QStringLiteral("1y") : QString::number(days) + QLatin1Char('d'), days);
        segment->setObjectName(QStringLiteral("calendar.range.") + segment->text());
        segment->setFont(Theme::font(11, QFont::Medium));
    }
    m_picker->choose(m_range);
    connect(&m_picker->group(), &QButtonGroup::idClicked, this, [this](int days) {
        setRange(days);
        if (rangeChosen)
            rangeChosen(days);
    });
}

void MergeCalendar::bind(std::vector<Wire::StatsCalendarDay> days)
{
    if (days == m_days)
        return;
    m_days = std::move(days);
    rebuild();
}

void MergeCalendar::setRange(int days)
{
    m_picker->choose(days);
    if (days == m_range)
        return;
    m_range = days;
    m_hovered.reset();
    rebuild();
}

void MergeCalendar::setHovered(std::optional<std::string> day)
{
    if (day == m_hovered)
        return;
    m_hovered = std::move(day);
    repaintContent();
}

void MergeCalendar::rebuild()
{
    std::vector<Wire::StatsCalendarDay> shown = m_days;
    if (m_range > 0 && std::size_t(m_range) < shown.size())
        shown.erase(shown.begin(), shown.end() - m_range);
    m_model = MergeCalendarModel(shown, QLocale());
    reshape();
}

QString MergeCalendar::describe(const MergeCalendarModel::Day& day)
{
    if (day.merges == 0)
        return QStringLiteral("No merges");
    return QString::number(day.merges) + (day.merges == 1 ? QStringLiteral(" merge on ") : QStringLiteral(" merges on ")) +
           dayText(day.date, QStringLiteral("dddd, MMM d"));
}

QString MergeCalendar::span(int days)
{
    return days > 364 ? QStringLiteral("the last year") : QStringLiteral("the last ") + QString::number(days) + QStringLiteral(" days");
}

QString MergeCalendar::title() const
{
    return QString::number(m_model.total) + QStringLiteral(" PRs merged in ") + span(m_range);
}

QString MergeCalendar::readout() const
{
    if (m_hovered)
        for (const MergeCalendarModel::Week& week : m_model.weeks)
            for (const auto& cell : week)
                if (cell && cell->day == *m_hovered)
                    return describe(*cell);
    std::int64_t active = 0;
    for (const MergeCalendarModel::Week& week : m_model.weeks)
        for (const auto& cell : week)
            active += cell && cell->merges > 0 ? 1 : 0;
    return QString::number(active) + (active == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) + QStringLiteral(" with a merge");
}

QSizeF MergeCalendar::cellSize(double width) const
{
    const double weeks = double(std::max<std::size_t>(m_model.weeks.size(), 1));
    const double side = std::max((width - weekdayColumn - gap * (weeks - 1)) / weeks, 4.0);
    if (m_model.weeks.size() > 20)
        return {std::min(side, 16.0), std::min(side, 16.0)};
    return {side, std::min(side, 24.0)};
}

QRectF MergeCalendar::gridArea() const
{
    const QRectF content = contentRect();
    return {content.left(), content.top() + headerHeight + partGap + monthRow + 4, content.width(), 0};
}

QRectF MergeCalendar::cellRect(std::size_t week, std::size_t row) const
{
    const QRectF grid = gridArea();
    const QSizeF cell = cellSize(grid.width());
    return {grid.left() + weekdayColumn + double(week) * (cell.width() + gap), grid.top() + double(row) * (cell.height() + gap), cell.width(),
            cell.height()};
}

double MergeCalendar::contentHeight(double width) const
{
    const QSizeF cell = cellSize(width - 2 * StatsPaint::cardPadding);
    return headerHeight + partGap + monthRow + 4 + 7 * cell.height() + 6 * gap + partGap + footerHeight;
}

void MergeCalendar::resizeEvent(QResizeEvent* event)
{
    StatsCard::resizeEvent(event);
    const QRectF content = contentRect();
    const double titleWidth = StatsPaint::textWidth(title(), Theme::font(14, QFont::DemiBold));
    double x = content.left() + titleWidth + 12;
    m_picker->adjustSize();
    m_picker->move(int(x), int(content.top() + (headerHeight - m_picker->height()) / 2));
}

void MergeCalendar::paintContent(QPainter& painter, const QRectF& content)
{
    const Scheme scheme = schemeOf(*this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF header(content.left(), content.top(), content.width(), headerHeight);
    StatsPaint::text(painter, header, title(), Theme::font(14, QFont::DemiBold), Theme::text.in(scheme));
    StatsPaint::text(painter, header, readout(), Theme::font(11.5), (m_hovered ? Theme::text : Theme::textFaint).in(scheme),
                     Qt::AlignRight | Qt::AlignVCenter);
    const QSizeF cell = cellSize(content.width());
    const QRectF grid = gridArea();
    const QFont small = Theme::font(10.5);
    for (const MergeCalendarModel::MonthLabel& month : m_model.months)
        StatsPaint::text(painter, QRectF(grid.left() + weekdayColumn + double(month.week) * (cell.width() + gap), grid.top() - monthRow - 4, 60, monthRow),
                         QString::fromStdString(month.name), small, Theme::textFaint.in(scheme));
    for (const int row : {1, 3, 5})
        StatsPaint::text(painter, QRectF(grid.left(), cellRect(0, std::size_t(row)).top(), weekdayColumn, cell.height()),
                         QLocale().dayName(row, QLocale::ShortFormat), Theme::font(9.5),
                         Theme::textFaint.in(scheme));
    for (std::size_t week = 0; week < m_model.weeks.size(); ++week)
        for (std::size_t row = 0; row < 7; ++row) {
            const auto& day = m_model.weeks[week][row];
            if (!day)
                continue;
            const QRectF box = cellRect(week, row);
            const double radius = std::max(0.22 * box.height(), 2.0);
            QPainterPath shape;
            shape.addRoundedRect(box, radius, radius);
            painter.fillPath(shape, mergeShade(day->level).in(scheme));
            if (m_hovered == day->day) {
                QColor ring = Theme::text.in(scheme);
                ring.setAlphaF(0.7f);
                painter.setPen(QPen(ring, 1));
                painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            }
        }
    const QRectF footer(content.left(), content.bottom() - footerHeight, content.width(), footerHeight);
    QString facts = QStringLiteral("Longest streak  ") + countedDays(m_model.longestStreak) + QStringLiteral("      Current streak  ") +
                    countedDays(m_model.currentStreak);
    if (m_model.busiest)
        facts += QStringLiteral("      Busiest day  ") + QString::number(m_model.busiest->merges) + QStringLiteral(" on ") +
                 dayText(m_model.busiest->date, QStringLiteral("MMM d"));
    StatsPaint::text(painter, footer, facts, Theme::font(11.5), Theme::textMuted.in(scheme));
    double x = footer.right() - StatsPaint::textWidth(QStringLiteral("More"), small);
    StatsPaint::text(painter, QRectF(x, footer.top(), 40, footer.height()), QStringLiteral("More"), small, Theme::textFaint.in(scheme));
    x -= 6;
    for (std::int64_t level = 4; level >= 0; --level) {
        x -= 11;
        QPainterPath swatch;
        swatch.addRoundedRect(QRectF(x, footer.center().y() - 5.5, 11, 11), 2.5, 2.5);
        painter.fillPath(swatch, mergeShade(level).in(scheme));
        x -= 3;
    }
    const double less = StatsPaint::textWidth(QStringLiteral("Less"), small);
    StatsPaint::text(painter, QRectF(x - 3 - less, footer.top(), less + 1, footer.height()), QStringLiteral("Less"), small,
                     Theme::textFaint.in(scheme));
}

std::optional<MergeCalendarModel::Day> MergeCalendar::dayAt(const QPointF& point) const
{
    for (std::size_t week = 0; week < m_model.weeks.size(); ++week)
        for (std::size_t row = 0; row < 7; ++row)
            if (m_model.weeks[week][row] && cellRect(week, row).contains(point))
                return m_model.weeks[week][row];
    return std::nullopt;
}

QString MergeCalendar::tooltipAt(const QPointF& point) const
{
    const auto day = dayAt(point);
    return day ? describe(*day) : QString();
}

void MergeCalendar::mouseMoveEvent(QMouseEvent* event)
{
    if (const auto day = dayAt(event->position()))
        setHovered(day->day);
    else
        setHovered(std::nullopt);
    StatsCard::mouseMoveEvent(event);
}

void MergeCalendar::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    StatsCard::leaveEvent(event);
}
