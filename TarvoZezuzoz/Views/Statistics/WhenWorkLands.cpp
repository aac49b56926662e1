#include <TarvoZezuzoz/Views/Statistics/WhenWorkLands.h>

#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QButtonGroup>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

using StatsPaint::qs;
using StatsCharts::Series;
using namespace statscardsparts;

namespace {

constexpr double cellHeight = 18;
constexpr double cellGap = 3;
constexpr double weekdayColumn = 34;

} // namespace

WhenWorkLands::WhenWorkLands(QWidget* parent) : StatsCard(parent), m_picker(new SegmentedControl(this))
{
    setObjectName(QStringLiteral("stats.whenWorkLands"));
    for (const auto& [series, title] : {std::pair{Series::merges, "Merges"}, std::pair{Series::hands, "Hands"}}) {
        SegmentButton* segment = m_picker->addSegment(QString::fromLatin1(title), int(series));
        segment->setObjectName(QStringLiteral("stats.whenWorkLands.") + QString::fromLatin1(title).toLower());
        segment->setFont(Theme::font(11.5));
    }
    m_picker->choose(int(m_series));
    connect(&m_picker->group(), &QButtonGroup::idClicked, this, [this](int id) { setSeries(Series(id)); });
}

void WhenWorkLands::bind(const std::vector<Wire::StatsHourCell>& cells, const std::optional<std::string>& timeZone)
{
    if (m_grid && cells == m_cells && timeZone == m_timeZone)
        return;
    m_cells = cells;
    if (!m_grid || timeZone != m_timeZone)
        m_zoneName = zoneName(timeZone);
    m_timeZone = timeZone;
    regrid();
}

void WhenWorkLands::setSeries(Series series)
{
    m_series = series;
    m_picker->choose(int(series));
    regrid();
}

// The grid and the sentence under it follow the cells and the series; the names of days and hours
// are looked up once per grid rather than for every cell drawn.
void WhenWorkLands::regrid()
{
    for (int weekday = 0; weekday < 7; ++weekday)
        m_weekdayNames[std::size_t(weekday)] = QLocale().dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat).toStdString();
    for (int hour = 0; hour < 24; ++hour)
        m_hourNames[std::size_t(hour)] = hourName(hour).toStdString();
    m_grid.emplace(m_cells, m_series);
    m_note = qs(StatsCharts::busiestNote(*m_grid, m_series, names()));
    reshape();
}

void WhenWorkLands::demo(const std::vector<std::string>& words)
{
    const auto asked = StatsCharts::heatDemo(words);
    if (!asked)
        return;
    if (asked->hands)
        setSeries(Series::hands);
    if (asked->hover) {
        m_hovered = asked->hover;
        repaintContent();
    }
}

QString WhenWorkLands::hourName(int hour)
{
    return QLocale().toString(QTime(hour, 0), QStringLiteral("h AP"));
}

QString WhenWorkLands::zoneName(const std::optional<std::string>& timeZone)
{
    if (!timeZone)
        return QStringLiteral("UTC");
    const QByteArray id = QByteArray::fromStdString(*timeZone);
    if (!QTimeZone::isTimeZoneIdAvailable(id))
        return qs(*timeZone);
    const QString name = QTimeZone(id).displayName(QTimeZone::GenericTime, QTimeZone::ShortName);
    return name.isEmpty() ? qs(*timeZone) : name;
}

StatsCharts::HeatNames WhenWorkLands::names() const
{
    return {[this](int weekday) { return m_weekdayNames[std::size_t(weekday)]; }, [this](int hour) { return m_hourNames[std::size_t(hour)]; }};
}

QString WhenWorkLands::readout() const
{
    if (!m_grid)
        return {};
    if (m_hovered)
        return qs(StatsCharts::describe(*m_grid, m_series, names(), m_hovered->first, m_hovered->second));
    return QString::number(m_grid->total()) + u' ' + qs(StatsCharts::noun(m_series, m_grid->total())) + QStringLiteral(" · ") + m_zoneName;
}

QString WhenWorkLands::busiestNote() const
{
    return m_note;
}

double WhenWorkLands::contentHeight(double width) const
{
    const double grid = 7 * cellHeight + 6 * cellGap;
    return 24 + 12 + grid + 6 + StatsPaint::lineHeight(Theme::font(10)) + 12 + StatsPaint::wrappedHeight(busiestNote(), Theme::font(11.5), width);
}

QRectF WhenWorkLands::cellRect(int row, int hour) const
{
    const QRectF content = contentRect();
    const double left = content.left() + weekdayColumn + 8;
    const double width = (content.right() - left - 23 * cellGap) / 24;
    return {left + hour * (width + cellGap), content.top() + 36 + row * (cellHeight + cellGap), width, cellHeight};
}

void WhenWorkLands::resizeEvent(QResizeEvent* event)
{
    StatsCard::resizeEvent(event);
    const QRectF content = contentRect();
    double x = content.left() + StatsPaint::textWidth(QStringLiteral("When work lands"), Theme::font(14, QFont::DemiBold)) + 12;
    m_picker->adjustSize();
    m_picker->move(int(x), int(content.top()));
}

void WhenWorkLands::paintContent(QPainter& painter, const QRectF& content)
{
    const QRectF header(content.left(), content.top(), content.width(), 24);
    StatsPaint::text(painter, header, QStringLiteral("When work lands"), Theme::font(14, QFont::DemiBold), Theme::text.in(*this));
    StatsPaint::text(painter, header, readout(), digits(11.5), (m_hovered ? Theme::text : Theme::textFaint).in(*this), Qt::AlignRight | Qt::AlignVCenter);
    if (!m_grid)
        return;
    const QColor color = (m_series == Series::hands ? Theme::State::cancelled : Theme::State::merged).in(*this);
    const QFont small = Theme::font(10.5);
    const auto order = StatsCharts::weekdayOrder(QLocale().firstDayOfWeek() % 7 + 1);
    const QColor empty = Theme::fill.in(*this);
    for (int row = 0; row < 7; ++row) {
        const int weekday = order[std::size_t(row)];
        const QRectF first = cellRect(row, 0);
        StatsPaint::text(painter, QRectF(content.left(), first.top(), weekdayColumn, cellHeight), qs(m_weekdayNames[std::size_t(weekday)]), small,
                         Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        for (int hour = 0; hour < 24; ++hour) {
            QPainterPath cell;
            cell.addRoundedRect(cellRect(row, hour), 3, 3);
            QColor fill = color;
            if (const auto opacity = m_grid->opacity(weekday, hour))
                fill.setAlphaF(float(*opacity));
            else
                fill = empty;
            painter.fillPath(cell, fill);
            if (m_hovered == std::pair(weekday, hour)) {
                QColor ring = Theme::text.in(*this);
                ring.setAlphaF(0.6f);
                painter.strokePath(cell, QPen(ring, 1));
            }
        }
    }
    const QRectF last = cellRect(6, 0);
    const QFont axis = Theme::font(10);
    for (int hour = 0; hour < 24; hour += 3) {
        const QRectF column = cellRect(6, hour);
        StatsPaint::text(painter, QRectF(column.left(), last.bottom() + 6, 80, StatsPaint::lineHeight(axis)), qs(m_hourNames[std::size_t(hour)]), axis,
                         Theme::textFaint.in(*this));
    }
    const double noteTop = last.bottom() + 6 + StatsPaint::lineHeight(axis) + 12;
    StatsPaint::wrapped(painter, QRectF(content.left(), noteTop, content.width(), content.bottom() - noteTop), busiestNote(), Theme::font(11.5),
                        Theme::textMuted.in(*this));
}

std::optional<std::pair<int, int>> WhenWorkLands::cellAt(const QPointF& point) const
{
    const auto order = StatsCharts::weekdayOrder(QLocale().firstDayOfWeek() % 7 + 1);
    for (int row = 0; row < 7; ++row)
        for (int hour = 0; hour < 24; ++hour)
            if (cellRect(row, hour).contains(point))
                return std::pair(order[std::size_t(row)], hour);
    return std::nullopt;
}

QString WhenWorkLands::tooltipAt(const QPointF& point) const
{
    const auto cell = cellAt(point);
    if (!cell || !m_grid)
        return {};
    return qs(StatsCharts::describe(*m_grid, m_series, names(), cell->first, cell->second));
}

void WhenWorkLands::mouseMoveEvent(QMouseEvent* event)
{
    const auto cell = cellAt(event->position());
    if (cell != m_hovered && (cell || m_hovered)) {
        if (cell)
            m_hovered = cell;
        else
            m_hovered.reset();
        repaintContent();
    }
    StatsCard::mouseMoveEvent(event);
}

// Day and hour names are the locale's: another locale names them again.
void WhenWorkLands::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange && m_grid)
        regrid();
    StatsCard::changeEvent(event);
}

void WhenWorkLands::leaveEvent(QEvent* event)
{
    m_hovered.reset();
    repaintContent();
    StatsCard::leaveEvent(event);
}
