#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCards.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QButtonGroup>
#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>

using StatsPaint::qs;
using StatsCharts::Series;

namespace statscardsparts {

constexpr double cardRowText = 12.5;

QFont body(QFont::Weight weight = QFont::Normal)
{
    return Theme::font(cardRowText, weight);
}

QFont digits(double size = cardRowText, QFont::Weight weight = QFont::Normal)
{
    return Theme::monospacedFont(size, weight);
}

double bodyLine()
{
    return StatsPaint::lineHeight(body());
}

void hairline(QPainter& painter, double left, double right, double y, const QWidget& widget)
{
    painter.fillRect(QRectF(left, y, right - left, 1), Theme::border.in(widget));
}

} // namespace statscardsparts

using namespace statscardsparts;

// MARK: tile

StatTile::StatTile(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatTile::bind(const StatsTexts::Tile& tile)
{
    if (tile == m_tile)
        return;
    m_tile = tile;
    setAccessibleName(qs(tile.label + ": " + tile.value));
    // A narrow tile cuts its lines; the tooltip has them whole.
    setToolTip(qs(tile.label + ": " + tile.value + "\n" + tile.detail));
    update();
}

QSize StatTile::sizeHint() const
{
    const double height = 28 + StatsPaint::lineHeight(Theme::font(11.5, QFont::Medium)) + StatsPaint::lineHeight(Theme::font(24, QFont::DemiBold)) +
                          StatsPaint::lineHeight(Theme::font(11)) + 8;
    return {150, int(std::ceil(height))};
}

QSize StatTile::minimumSizeHint() const
{
    return {10, sizeHint().height()};
}

void StatTile::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 12, Theme::cardBG, Theme::stroke);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(14, 14, -14, -14);
    double y = box.top();
    const auto line = [&](const QString& text, const QFont& font, ThemeColor color) {
        const double height = StatsPaint::lineHeight(font);
        StatsPaint::text(painter, QRectF(box.left(), y, box.width(), height), text, font, color.in(*this));
        y += height + 4;
    };
    line(qs(m_tile.label), Theme::font(11.5, QFont::Medium), Theme::textMuted);
    line(qs(m_tile.value), Theme::font(24, QFont::DemiBold), Theme::text);
    line(qs(m_tile.detail), Theme::font(11), Theme::textFaint);
}

// MARK: message

StatsMessageCard::StatsMessageCard(QString text, QWidget* parent) : StatsCard(parent), m_text(std::move(text))
{
}

double StatsMessageCard::contentHeight(double width) const
{
    return StatsPaint::wrappedHeight(m_text, Theme::font(13.5), width);
}

void StatsMessageCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::wrapped(painter, content, m_text, Theme::font(13.5), Theme::textMuted.in(*this));
}

// MARK: daily bars

DailyBars::DailyBars(QString title, StatsCharts::Series series, ThemeColor color, QWidget* parent)
    : StatsCard(parent), m_title(std::move(title)), m_series(series), m_color(color)
{
}

void DailyBars::bind(const std::vector<Wire::StatsDay>& days, std::uint32_t window)
{
    if (days == m_days && window == m_window)
        return;
    m_days = days;
    m_window = window;
    repaintContent();
}

std::uint32_t DailyBars::value(const Wire::StatsDay& day) const
{
    return m_series == Series::hands ? day.hands : day.merges;
}

QString DailyBars::note() const
{
    std::uint64_t total = 0;
    for (const Wire::StatsDay& day : m_days)
        total += value(day);
    return qs(StatsTexts::dailyNote(total, m_window));
}

QString DailyBars::label(const std::string& key)
{
    const QString text = qs(key);
    if (!text.contains(u'T'))
        return text;
    const QDateTime hour = QDateTime::fromString(text + QStringLiteral(":00Z"), Qt::ISODate);
    if (!hour.isValid())
        return text;
    const QLocale locale;
    return locale.toString(hour.toLocalTime(), QStringLiteral("ddd ")) + locale.toString(hour.toLocalTime().time(), QStringLiteral("h AP"));
}

double DailyBars::contentHeight(double) const
{
    return StatsPaint::titleHeight + 12 + 64 + 12 + StatsPaint::lineHeight(Theme::font(10.5));
}

QRectF DailyBars::barsRect() const
{
    const QRectF content = contentRect();
    return {content.left(), content.top() + StatsPaint::titleHeight + 12, content.width(), 64};
}

void DailyBars::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, note(), *this);
    std::vector<std::uint32_t> values;
    values.reserve(m_days.size());
    for (const Wire::StatsDay& day : m_days)
        values.push_back(value(day));
    const std::uint32_t peak = StatsCharts::peakOf(values);
    const QRectF bars = barsRect();
    const double width = StatsCharts::barWidth(bars.width(), values.size());
    const double gap = StatsCharts::barGap(values.size());
    const QColor filled = m_color.in(*this);
    const QColor empty = Theme::fill.in(*this);
    const double radius = std::min(width * 0.5, 3.0);
    // Corners narrower than a device pixel cannot be seen: a year's thin bars are plain rectangles.
    const bool square = radius * devicePixelRatioF() < 1;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const double height = StatsCharts::barHeight(values[index], peak, bars.height());
        const QRectF shape(bars.left() + double(index) * (width + gap), bars.bottom() - height, width, height);
        if (square) {
            painter.fillRect(shape, values[index] > 0 ? filled : empty);
            continue;
        }
        // Rounded at the top only: the rounded shape, with its lower corners squared off by a plain rectangle.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(shape, radius, radius);
        path.addRect(shape.adjusted(0, std::min(radius, height / 2), 0, 0));
        painter.fillPath(path, values[index] > 0 ? filled : empty);
    }
    const QFont axis = Theme::font(10.5);
    const QRectF axisRow(content.left(), bars.bottom() + 12, content.width(), StatsPaint::lineHeight(axis));
    const QColor faint = Theme::textFaint.in(*this);
    StatsPaint::text(painter, axisRow, m_days.empty() ? QString() : label(m_days.front().day), axis, faint);
    StatsPaint::text(painter, axisRow, qs(StatsCharts::axisEnd(m_days)), axis, faint, Qt::AlignRight | Qt::AlignVCenter);
}

QString DailyBars::tooltipAt(const QPointF& point) const
{
    const QRectF bars = barsRect();
    if (m_days.empty() || !bars.contains(point))
        return {};
    const double width = StatsCharts::barWidth(bars.width(), m_days.size());
    const double gap = StatsCharts::barGap(m_days.size());
    const auto index = std::size_t((point.x() - bars.left()) / (width + gap));
    if (index >= m_days.size())
        return {};
    return label(m_days[index].day) + QStringLiteral(": ") + QString::number(value(m_days[index]));
}

// MARK: when work lands

namespace statscardsparts {

constexpr double cellHeight = 18;
constexpr double cellGap = 3;
constexpr double weekdayColumn = 34;

} // namespace statscardsparts

using namespace statscardsparts;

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

// MARK: bar list

namespace statscardsparts {

double listRowHeight()
{
    return bodyLine() + 5 + 6;
}

} // namespace statscardsparts

using namespace statscardsparts;

BarList::BarList(QString title, QWidget* parent) : StatsCard(parent), m_title(std::move(title))
{
}

void BarList::bind(std::optional<QString> note, std::vector<Row> rows)
{
    if (note == m_note && rows == m_rows)
        return;
    m_note = std::move(note);
    m_rows = std::move(rows);
    reshape();
}

QAbstractButton* BarList::addLink(const QString& title)
{
    m_link = new TextButton(title, this);
    m_link->setFont(body(QFont::Medium));
    reshape();
    return m_link;
}

double BarList::rowsHeight() const
{
    if (m_rows.empty())
        return bodyLine();
    return double(m_rows.size()) * listRowHeight() + double(m_rows.size() - 1) * 12;
}

double BarList::contentHeight(double) const
{
    double height = StatsPaint::titleHeight + 12 + rowsHeight();
    if (m_link)
        height += 12 + 2 + m_link->sizeHint().height();
    return height;
}

void BarList::resizeEvent(QResizeEvent* event)
{
    StatsCard::resizeEvent(event);
    if (m_link) {
        const QRectF content = contentRect();
        m_link->adjustSize();
        m_link->move(int(content.left()), int(content.top() + StatsPaint::titleHeight + 12 + rowsHeight() + 14));
    }
}

void BarList::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, m_note, *this);
    double y = content.top() + StatsPaint::titleHeight + 12;
    if (m_rows.empty()) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("None in this range."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    std::uint32_t peak = 1;
    for (const Row& row : m_rows)
        peak = std::max(peak, row.count);
    for (const Row& row : m_rows) {
        const QRectF line(content.left(), y, content.width(), bodyLine());
        const double countWidth = StatsPaint::text(painter, line, QString::number(row.count), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        double trailingWidth = 0;
        if (row.trailing)
            trailingWidth = StatsPaint::text(painter, line.adjusted(0, 0, -countWidth - 8, 0), qs(*row.trailing), body(), Theme::textFaint.in(*this),
                                             Qt::AlignRight | Qt::AlignVCenter) + 8;
        StatsPaint::text(painter, line.adjusted(0, 0, -countWidth - trailingWidth - 8, 0), qs(row.label), body(), Theme::text.in(*this));
        StatsPaint::bar(painter, QRectF(content.left(), y + bodyLine() + 5, content.width(), 6), double(row.count) / double(peak),
                        Theme::accent.in(*this), Theme::fill.in(*this));
        y += listRowHeight() + 12;
    }
}

QString BarList::tooltipAt(const QPointF& point) const
{
    const QRectF content = contentRect();
    const double top = content.top() + StatsPaint::titleHeight + 12;
    if (point.y() < top)
        return {};
    const auto index = std::size_t((point.y() - top) / (listRowHeight() + 12));
    if (index >= m_rows.size())
        return {};
    return qs(StatsTexts::countTooltip(m_rows[index].label, m_rows[index].count));
}

// MARK: cost

namespace statscardsparts {

const QString costFootnote = QStringLiteral("$ is Claude Code's API-equivalent estimate for the session, not a subscription bill. Codex reports tokens only.");

bool priced(const Wire::StatsCostRow& row)
{
    return row.unpriced < row.sessions;
}

} // namespace statscardsparts

using namespace statscardsparts;

CostCard::CostCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.cost"));
    m_columns[0].title = QStringLiteral("By role");
    m_columns[1].title = QStringLiteral("By agent and model");
}

void CostCard::bind(const Wire::StatsSummary& summary, bool narrow)
{
    if (summary.costTotal == m_total && narrow == m_narrow && summary.costByRole == m_columns[0].rows && summary.costByAgent == m_columns[1].rows)
        return;
    m_total = summary.costTotal;
    m_narrow = narrow;
    m_columns[0].rows = summary.costByRole;
    m_columns[1].rows = summary.costByAgent;
    for (std::size_t index = 0; index < 2; ++index) {
        m_columns[index].labels.clear();
        for (const Wire::StatsCostRow& row : m_columns[index].rows)
            m_columns[index].labels.push_back(qs(index == 0 ? StatsFormat::capitalised(row.key) : row.key));
    }
    reshape();
}

double CostCard::columnHeight(const CostBars& column) const
{
    return StatsPaint::lineHeight(Theme::font(12, QFont::Medium)) + double(column.rows.size()) * (12 + listRowHeight());
}

double CostCard::barsTop(const QRectF& content) const
{
    return content.top() + 28 + 16;
}

std::vector<QRectF> CostCard::columnRects(const QRectF& below) const
{
    if (m_narrow) {
        const double first = columnHeight(m_columns[0]);
        return {QRectF(below.left(), below.top(), below.width(), first),
                QRectF(below.left(), below.top() + first + 18, below.width(), columnHeight(m_columns[1]))};
    }
    const double width = (below.width() - 18) / 2;
    return {QRectF(below.left(), below.top(), width, columnHeight(m_columns[0])),
            QRectF(below.left() + width + 18, below.top(), width, columnHeight(m_columns[1]))};
}

double CostCard::contentHeight(double width) const
{
    double height = 28 + 16;
    if (m_total) {
        const double first = columnHeight(m_columns[0]);
        const double second = columnHeight(m_columns[1]);
        height += m_narrow ? first + 18 + second : std::max(first, second);
    } else {
        height += bodyLine();
    }
    return height + 16 + StatsPaint::wrappedHeight(costFootnote, Theme::font(11), width);
}

void CostCard::paintContent(QPainter& painter, const QRectF& content)
{
    const QRectF header(content.left(), content.top(), content.width(), 28);
    StatsPaint::text(painter, header, QStringLiteral("Cost"), Theme::font(14, QFont::DemiBold), Theme::text.in(*this));
    double y = barsTop(content);
    if (m_total) {
        const double detail = StatsPaint::text(painter, header, qs(StatsTexts::costTotalDetail(*m_total)), Theme::font(11.5), Theme::textFaint.in(*this),
                                               Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, header.adjusted(0, 0, -detail - 8, 0), qs(StatsFormat::costFigure(*m_total)), digits(20, QFont::DemiBold),
                         Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        const auto rects = columnRects(QRectF(content.left(), y, content.width(), 0));
        for (std::size_t index = 0; index < 2; ++index) {
            const CostBars& column = m_columns[index];
            const QRectF box = rects[index];
            const QFont heading = Theme::font(12, QFont::Medium);
            StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), StatsPaint::lineHeight(heading)), column.title, heading,
                             Theme::textMuted.in(*this));
            double peakCost = 0.0001;
            std::uint64_t peakTokens = 1;
            for (const Wire::StatsCostRow& row : column.rows) {
                peakCost = std::max(peakCost, row.costUsd);
                peakTokens = std::max(peakTokens, row.tokens);
            }
            double rowTop = box.top() + StatsPaint::lineHeight(heading) + 12;
            for (std::size_t rowIndex = 0; rowIndex < column.rows.size(); ++rowIndex) {
                const Wire::StatsCostRow& row = column.rows[rowIndex];
                const QRectF line(box.left(), rowTop, box.width(), bodyLine());
                const double figure = StatsPaint::text(painter, line, qs(StatsFormat::costFigure(row)), digits(), Theme::text.in(*this),
                                                       Qt::AlignRight | Qt::AlignVCenter);
                const double extra = StatsPaint::text(painter, line.adjusted(0, 0, -figure - 8, 0),
                                                      qs(StatsFormat::tokens(row.tokens) + " tok · " + std::to_string(row.sessions)), body(),
                                                      Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter);
                StatsPaint::text(painter, line.adjusted(0, 0, -figure - extra - 16, 0), column.labels[rowIndex], body(), Theme::text.in(*this));
                const double fraction = priced(row) ? row.costUsd / peakCost : double(row.tokens) / double(peakTokens);
                StatsPaint::bar(painter, QRectF(box.left(), rowTop + bodyLine() + 5, box.width(), 6), fraction,
                                (priced(row) ? Theme::accent : Theme::textFaint).in(*this), Theme::fill.in(*this));
                rowTop += listRowHeight() + 12;
            }
            y = std::max(y, box.top() + columnHeight(column) + (m_narrow && index == 0 ? 18 + columnHeight(m_columns[1]) : 0));
        }
    } else {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("No session has reported its spend in this range yet."),
                         body(), Theme::textMuted.in(*this));
        y += bodyLine();
    }
    StatsPaint::wrapped(painter, QRectF(content.left(), y + 16, content.width(), content.bottom() - y), costFootnote, Theme::font(11),
                        Theme::textFaint.in(*this));
}

QString CostCard::tooltipAt(const QPointF& point) const
{
    if (!m_total)
        return {};
    const QRectF content = contentRect();
    const auto rects = columnRects(QRectF(content.left(), barsTop(content), content.width(), 0));
    for (std::size_t index = 0; index < 2; ++index) {
        const double top = rects[index].top() + StatsPaint::lineHeight(Theme::font(12, QFont::Medium)) + 12;
        if (point.x() < rects[index].left() || point.x() > rects[index].right() || point.y() < top)
            continue;
        const auto row = std::size_t((point.y() - top) / (listRowHeight() + 12));
        if (row < m_columns[index].rows.size())
            return qs(StatsTexts::costTooltip(m_columns[index].rows[row], m_columns[index].labels[row].toStdString()));
    }
    return {};
}

// MARK: tables

namespace statscardsparts {

constexpr double tableCell = 74;

double tableRowHeight()
{
    return 7 + bodyLine() + 7;
}

} // namespace statscardsparts

using namespace statscardsparts;

StatsTable::StatsTable(QString title, std::vector<QString> header, QWidget* parent)
    : StatsCard(parent), m_title(std::move(title)), m_header(std::move(header))
{
}

void StatsTable::bind(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double StatsTable::contentHeight(double) const
{
    return StatsPaint::titleHeight + 10 + tableRowHeight() + double(m_rows.size()) * (1 + tableRowHeight());
}

void StatsTable::paintRow(QPainter& painter, const QRectF& line, const Row& row, bool header)
{
    const QFont font = header ? Theme::font(11.5, QFont::Medium) : body();
    const QColor color = (header ? Theme::textMuted : Theme::text).in(*this);
    const double cells = double(row.cells.size() - 1);
    // Figures give up room before the first column does, so a narrow card still names its rows.
    const double cell = cells > 0 ? std::min(tableCell, line.width() * 0.62 / cells - 8) : tableCell;
    double right = line.right();
    for (std::size_t index = row.cells.size() - 1; index >= 1; --index) {
        StatsPaint::text(painter, QRectF(right - cell, line.top(), cell, line.height()), row.cells[index], header ? font : digits(), color,
                         Qt::AlignRight | Qt::AlignVCenter);
        right -= cell + 8;
    }
    double left = line.left();
    const double firstWidth = line.width() - cells * (cell + 8);
    if (row.dot) {
        QPainterPath dot;
        dot.addEllipse(QRectF(left, line.center().y() - 3.5, 7, 7));
        painter.fillPath(dot, *row.dot);
        left += 14;
    }
    if (row.agent) {
        const QPixmap mark = AgentMark::pixmap(*row.agent, 13, color, devicePixelRatioF());
        painter.drawPixmap(QPointF(left, line.center().y() - 6.5), mark);
        left += 20;
    }
    StatsPaint::text(painter, QRectF(left, line.top(), line.left() + firstWidth - left, line.height()), row.cells.front(), font, color);
}

void StatsTable::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, std::nullopt, *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    paintRow(painter, QRectF(content.left(), y, content.width(), tableRowHeight()), Row{m_header, std::nullopt, std::nullopt}, true);
    y += tableRowHeight();
    for (const Row& row : m_rows) {
        hairline(painter, content.left(), content.right(), y, *this);
        paintRow(painter, QRectF(content.left(), y + 1, content.width(), tableRowHeight()), row, false);
        y += 1 + tableRowHeight();
    }
}

// MARK: clickable rows

std::optional<std::string> ClickableRows::taskAt(const QPointF& point) const
{
    for (const auto& [box, task] : m_rowRects)
        if (box.contains(point))
            return task;
    return std::nullopt;
}

// MARK: top tasks

namespace statscardsparts {

struct StateMark {
    Symbol symbol;
    const char* label;
};

StateMark stateMark(TaskState state)
{
    using namespace SymbolLiterals;
    switch (state) {
    case TaskState::drafting: return {"pencil.line"_symbol, "Drafting"};
    case TaskState::planning: return {"list.bullet.indent"_symbol, "Planning"};
    case TaskState::awaitingApproval: return {"hand.raised"_symbol, "Awaiting approval"};
    case TaskState::backlog: return {"tray.full"_symbol, "Backlog"};
    case TaskState::building: return {"hammer"_symbol, "Building"};
    case TaskState::reviewing: return {"eye"_symbol, "Reviewing"};
    case TaskState::merged: return {"arrow.triangle.merge"_symbol, "Merged"};
    case TaskState::cancelled: return {"xmark.circle"_symbol, "Cancelled"};
    case TaskState::closed: return {"checkmark.circle"_symbol, "Closed"};
    }
    return {"hammer"_symbol, "Building"};
}

double topRowHeight()
{
    return 8 + bodyLine() + 8;
}

} // namespace statscardsparts

using namespace statscardsparts;

TopTasksCard::TopTasksCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.topTasks"));
}

void TopTasksCard::bind(std::vector<Wire::StatsTaskRow> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double TopTasksCard::contentHeight(double) const
{
    double height = StatsPaint::titleHeight + 10;
    if (m_rows.empty())
        return height + bodyLine();
    return height + double(m_rows.size()) * topRowHeight() + double(m_rows.size() - 1);
}

void TopTasksCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, QStringLiteral("Most touched tasks"), QStringLiteral("where people stepped in most"), *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    m_rowRects.clear();
    m_costRects.clear();
    if (m_rows.empty()) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("Nothing needed a person in this range."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    for (const Wire::StatsTaskRow& row : m_rows) {
        if (row.task != m_rows.front().task) {
            hairline(painter, content.left(), content.right(), y, *this);
            y += 1;
        }
        const QRectF line(content.left(), y + 8, content.width(), bodyLine());
        m_rowRects.emplace_back(QRectF(content.left(), y, content.width(), topRowHeight()), row.task);
        const TaskState state = LiveAdapter::state(row.state);
        const StateMark mark = stateMark(state);
        painter.drawPixmap(QPointF(line.left() + 2.5, line.center().y() - 5.5), Icons::pixmap(mark.symbol, Theme::State::of(state).in(*this), 11, devicePixelRatioF()));
        double left = line.left() + 16 + 10;
        left += StatsPaint::text(painter, QRectF(left, line.top(), 90, line.height()), qs(row.task), digits(12), Theme::textMuted.in(*this)) + 10;
        double right = line.right();
        const double count = std::max(24.0, StatsPaint::textWidth(QString::number(row.touchpoints), digits(cardRowText, QFont::DemiBold)));
        StatsPaint::text(painter, QRectF(right - count, line.top(), count, line.height()), QString::number(row.touchpoints), digits(cardRowText, QFont::DemiBold),
                         Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        right -= count + 10;
        if (row.costUsd) {
            const double figure = StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(StatsFormat::dollars(*row.costUsd)),
                                                   digits(12), Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter);
            m_costRects.emplace_back(right - figure, line.top(), figure, line.height());
            right -= figure + 10;
        }
        const QString touches = qs(StatsTexts::touchSummary(row));
        if (!touches.isEmpty())
            right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), touches, Theme::font(12), Theme::textMuted.in(*this),
                                      Qt::AlignRight | Qt::AlignVCenter) + 10;
        StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(row.title), body(), Theme::text.in(*this));
        y += topRowHeight();
    }
}

QString TopTasksCard::tooltipAt(const QPointF& point) const
{
    for (const QRectF& cost : m_costRects)
        if (cost.contains(point))
            return QStringLiteral("What its sessions spent (Claude Code's estimate)");
    for (const auto& [box, task] : m_rowRects) {
        if (!box.contains(point))
            continue;
        if (point.x() < box.left() + 16)
            for (const Wire::StatsTaskRow& row : m_rows)
                if (row.task == task)
                    return QString::fromLatin1(stateMark(LiveAdapter::state(row.state)).label);
        return QStringLiteral("Open ") + qs(task);
    }
    return {};
}

void TopTasksCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto task = taskAt(event->position()); task && open)
        open(*task);
    StatsCard::mouseReleaseEvent(event);
}

// MARK: plans and reviews

QualityCard::QualityCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.quality"));
}

void QualityCard::bind(std::vector<StatsTexts::Metric> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double QualityCard::contentHeight(double) const
{
    return StatsPaint::titleHeight + double(m_rows.size()) * (10 + bodyLine());
}

void QualityCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, QStringLiteral("Plans and reviews"), std::nullopt, *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    for (const StatsTexts::Metric& row : m_rows) {
        const QRectF line(content.left(), y, content.width(), bodyLine());
        const double value = StatsPaint::text(painter, line, qs(row.value), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, line.adjusted(0, 0, -value - 8, 0), qs(row.label), body(), Theme::textMuted.in(*this));
        y += bodyLine() + 10;
    }
}

// MARK: merged by people

namespace statscardsparts {

const QString splitFootnote = QStringLiteral("Changes are change requests and review requests people sent while it was in review.");

double headingLine()
{
    return StatsPaint::lineHeight(Theme::font(12, QFont::DemiBold));
}

} // namespace statscardsparts

using namespace statscardsparts;

ManualMergesCard::ManualMergesCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.mergedByPeople"));
}

void ManualMergesCard::bind(const Wire::StatsManualMerges& merges, bool narrow)
{
    if (merges == m_merges && narrow == m_narrow)
        return;
    m_merges = merges;
    m_narrow = narrow;
    reshape();
}

std::size_t ManualMergesCard::recentCount() const
{
    return std::min(m_merges.recent.size(), recentShown);
}

double ManualMergesCard::reasonsHeight() const
{
    return headingLine() + double(m_merges.byReason.size()) * (10 + bodyLine() + 5 + 6);
}

double ManualMergesCard::splitHeight(double width) const
{
    return headingLine() + 10 + 10 + 10 + bodyLine() + 10 + StatsPaint::wrappedHeight(splitFootnote, Theme::font(11), width);
}

double ManualMergesCard::blocksHeight(double width) const
{
    if (m_narrow)
        return reasonsHeight() + 18 + splitHeight(width);
    return std::max(reasonsHeight(), splitHeight((width - 18) / 2));
}

double ManualMergesCard::contentHeight(double width) const
{
    double height = StatsPaint::titleHeight + 16;
    if (m_merges.total == 0)
        return height + bodyLine();
    height += blocksHeight(width);
    if (recentCount() > 0)
        height += 16 + headingLine() + 4 + double(recentCount()) * topRowHeight() + double(recentCount() - 1);
    return height;
}

void ManualMergesCard::paintReasons(QPainter& painter, const QRectF& box)
{
    StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), headingLine()), QStringLiteral("Why it wasn't automatic"),
                     Theme::font(12, QFont::DemiBold), Theme::textMuted.in(*this));
    std::uint32_t peak = 1;
    for (const Wire::StatsCount& reason : m_merges.byReason)
        peak = std::max(peak, reason.count);
    double y = box.top() + headingLine() + 10;
    for (const Wire::StatsCount& reason : m_merges.byReason) {
        const QRectF line(box.left(), y, box.width(), bodyLine());
        const double count = StatsPaint::text(painter, line, QString::number(reason.count), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, line.adjusted(0, 0, -count - 8, 0), qs(StatsTexts::manualReason(reason.key, std::nullopt)), body(), Theme::text.in(*this));
        StatsPaint::bar(painter, QRectF(box.left(), y + bodyLine() + 5, box.width(), 6), double(reason.count) / double(peak), Theme::accent.in(*this),
                        Theme::fill.in(*this));
        y += bodyLine() + 5 + 6 + 10;
    }
}

void ManualMergesCard::paintSplit(QPainter& painter, const QRectF& box)
{
    StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), headingLine()), QStringLiteral("As is or after changes"),
                     Theme::font(12, QFont::DemiBold), Theme::textMuted.in(*this));
    const std::uint64_t total = StatsTexts::changeSplitTotal(m_merges);
    const QRectF split(box.left(), box.top() + headingLine() + 10, box.width(), 10);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(split, 5, 5);
    painter.setClipPath(clip);
    double x = split.left();
    if (m_merges.asIs > 0) {
        const double width = std::max((split.width() - 2) * double(m_merges.asIs) / double(total), 4.0);
        painter.fillRect(QRectF(x, split.top(), width, split.height()), Theme::State::merged.in(*this));
        x += width + 2;
    }
    if (m_merges.withChanges > 0)
        painter.fillRect(QRectF(x, split.top(), split.right() - x, split.height()), Theme::accent.in(*this));
    painter.restore();
    double legendX = box.left();
    const double legendY = split.bottom() + 10;
    for (const auto& [color, label, count] : {std::tuple{Theme::State::merged, "Merged as is", m_merges.asIs},
                                              std::tuple{Theme::accent, "After changes", m_merges.withChanges}}) {
        QPainterPath dot;
        dot.addEllipse(QRectF(legendX, legendY + bodyLine() / 2 - 4, 8, 8));
        painter.fillPath(dot, color.in(*this));
        legendX += 14;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 200, bodyLine()), QString::fromLatin1(label), body(), Theme::textMuted.in(*this)) + 6;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 80, bodyLine()), QString::number(count), digits(), Theme::text.in(*this)) + 6;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 80, bodyLine()), qs(StatsTexts::share(count, total)), digits(), Theme::textFaint.in(*this)) + 16;
    }
    StatsPaint::wrapped(painter, QRectF(box.left(), legendY + bodyLine() + 10, box.width(), 200), splitFootnote, Theme::font(11), Theme::textFaint.in(*this));
}

void ManualMergesCard::paintContent(QPainter& painter, const QRectF& content)
{
    const std::optional<QString> note =
        m_merges.total == 0 ? std::nullopt : std::optional(qs(StatsFormat::counted(m_merges.total, "merge")));
    StatsPaint::cardTitle(painter, content, QStringLiteral("Merged by people"), note, *this);
    double y = content.top() + StatsPaint::titleHeight + 16;
    m_rowRects.clear();
    if (m_merges.total == 0) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("Every merge in this range was the factory's own."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    if (m_narrow) {
        paintReasons(painter, QRectF(content.left(), y, content.width(), reasonsHeight()));
        paintSplit(painter, QRectF(content.left(), y + reasonsHeight() + 18, content.width(), splitHeight(content.width())));
    } else {
        const double half = (content.width() - 18) / 2;
        paintReasons(painter, QRectF(content.left(), y, half, reasonsHeight()));
        paintSplit(painter, QRectF(content.left() + half + 18, y, half, splitHeight(half)));
    }
    y += blocksHeight(content.width());
    if (recentCount() == 0)
        return;
    y += 16;
    StatsPaint::text(painter, QRectF(content.left(), y, content.width(), headingLine()), QStringLiteral("Recent"), Theme::font(12, QFont::DemiBold),
                     Theme::textMuted.in(*this));
    y += headingLine() + 4;
    for (std::size_t index = 0; index < recentCount(); ++index) {
        const Wire::StatsManualMergeRow& row = m_merges.recent[index];
        if (index > 0) {
            painter.fillRect(QRectF(content.left(), y, content.width(), 1), Theme::stroke.in(*this));
            y += 1;
        }
        m_rowRects.emplace_back(QRectF(content.left(), y, content.width(), topRowHeight()), row.task);
        const QRectF line(content.left(), y + 8, content.width(), bodyLine());
        StatsPaint::text(painter, QRectF(line.left(), line.top(), 70, line.height()), qs(row.task), digits(12), Theme::textMuted.in(*this));
        double right = line.right();
        const bool changed = row.changes > 0;
        const QString outcome = changed ? qs(StatsFormat::counted(row.changes, "change")) : QStringLiteral("as is");
        const double outcomeWidth = std::max(70.0, StatsPaint::textWidth(outcome, body()));
        StatsPaint::text(painter, QRectF(right - outcomeWidth, line.top(), outcomeWidth, line.height()), outcome, body(),
                         (changed ? Theme::accent : Theme::State::merged).in(*this), Qt::AlignRight | Qt::AlignVCenter);
        right -= outcomeWidth + 10;
        const double left = line.left() + 80;
        if (row.by)
            right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), QStringLiteral("by ") + qs(*row.by), body(),
                                      Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter) + 10;
        right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(StatsTexts::manualReason(row.reason, row.level)), body(),
                                  Theme::textMuted.in(*this), Qt::AlignRight | Qt::AlignVCenter) + 18;
        StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(row.title), body(), Theme::text.in(*this));
        y += topRowHeight();
    }
}

QString ManualMergesCard::tooltipAt(const QPointF& point) const
{
    const auto task = taskAt(point);
    return task ? QStringLiteral("Open ") + qs(*task) : QString();
}

void ManualMergesCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto task = taskAt(event->position()); task && open)
        open(*task);
    StatsCard::mouseReleaseEvent(event);
}
