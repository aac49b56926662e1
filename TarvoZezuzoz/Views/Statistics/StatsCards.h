#pragma once

// The cards of the statistics dashboard, each drawn from the summary it is bound to: headline
// tiles, the daily bars, the weekday-by-hour heat map, counted lists, the cost card, the goal and
// agent tables, the most touched tasks, plans and reviews, merges done by people and the merge
// calendar. A card keeps its widget when new data comes and repaints; the heat map keeps its series
// and hovered cell.

#include <TarvoZezuzoz/Models/Statistics/StatsCharts.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class SegmentedControl;

class StatTile final : public QWidget {
    Q_OBJECT

public:
    explicit StatTile(QWidget* parent = nullptr);
    void bind(const StatsTexts::Tile& tile);
    const StatsTexts::Tile& tile() const { return m_tile; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatsTexts::Tile m_tile;
};

// A card holding one sentence, such as the dashboard's word to members who are not admins.
class StatsMessageCard final : public StatsCard {
    Q_OBJECT

public:
    explicit StatsMessageCard(QString text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    QString m_text;
};

class DailyBars final : public StatsCard {
    Q_OBJECT

public:
    DailyBars(QString title, StatsCharts::Series series, ThemeColor color, QWidget* parent = nullptr);
    void bind(const std::vector<Wire::StatsDay>& days, std::uint32_t window);
    QString note() const;
    // The bucket's name: an hour key in the local weekday and hour, a day key as it is.
    static QString label(const std::string& key);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;

private:
    using Series = StatsCharts::Series;
    std::uint32_t value(const Wire::StatsDay& day) const;
    QRectF barsRect() const;

    QString m_title;
    Series m_series;
    ThemeColor m_color;
    std::vector<Wire::StatsDay> m_days;
    std::uint32_t m_window = 30;
};

// "When work lands": merges or hands by weekday and hour, the busiest hour and slot.
class WhenWorkLands final : public StatsCard {
    Q_OBJECT

public:
    explicit WhenWorkLands(QWidget* parent = nullptr);
    void bind(const std::vector<Wire::StatsHourCell>& cells, const std::optional<std::string>& timeZone);
    // The scripted demo's words: "hands", or a weekday and an hour to point at.
    void demo(const std::vector<std::string>& words);
    void setSeries(StatsCharts::Series series);
    StatsCharts::Series series() const { return m_series; }
    std::optional<std::pair<int, int>> hovered() const { return m_hovered; }
    QString readout() const;
    QString busiestNote() const;
    static QString hourName(int hour);
    static QString zoneName(const std::optional<std::string>& timeZone);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<std::pair<int, int>> cellAt(const QPointF& point) const;
    QRectF cellRect(int row, int hour) const;
    StatsCharts::HeatNames names() const;
    void regrid();

    std::vector<Wire::StatsHourCell> m_cells;
    std::optional<std::string> m_timeZone;
    QString m_zoneName;
    QString m_note;
    std::array<std::string, 7> m_weekdayNames;
    std::array<std::string, 24> m_hourNames;
    StatsCharts::Series m_series = StatsCharts::Series::merges;
    std::optional<StatsCharts::HeatGrid> m_grid;
    std::optional<std::pair<int, int>> m_hovered;
    SegmentedControl* m_picker = nullptr;
};

// A titled list of counted reasons, each with a bar against the largest count.
class BarList final : public StatsCard {
    Q_OBJECT

public:
    struct Row {
        std::string key;
        std::string label;
        std::optional<std::string> trailing;
        std::uint32_t count = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };
    BarList(QString title, QWidget* parent = nullptr);
    void bind(std::optional<QString> note, std::vector<Row> rows);
    // A link under the rows ("See all findings →").
    QAbstractButton* addLink(const QString& title);
    const std::vector<Row>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double rowsHeight() const;
    QString m_title;
    std::optional<QString> m_note;
    std::vector<Row> m_rows;
    QAbstractButton* m_link = nullptr;
};

class CostCard final : public StatsCard {
    Q_OBJECT

public:
    explicit CostCard(QWidget* parent = nullptr);
    void bind(const Wire::StatsSummary& summary, bool narrow);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;

private:
    struct CostBars {
        QString title;
        std::vector<Wire::StatsCostRow> rows;
        std::vector<QString> labels;
    };
    double columnHeight(const CostBars& column) const;
    std::vector<QRectF> columnRects(const QRectF& below) const;
    double barsTop(const QRectF& content) const;

    std::optional<Wire::StatsCostRow> m_total;
    std::array<CostBars, 2> m_columns;
    bool m_narrow = false;
};

// "By goal" and "By agent": a header row and one row per goal or agent.
class StatsTable final : public StatsCard {
    Q_OBJECT

public:
    struct Row {
        std::vector<QString> cells;
        std::optional<QColor> dot;
        std::optional<std::string> agent;
        friend bool operator==(const Row&, const Row&) = default;
    };
    StatsTable(QString title, std::vector<QString> header, QWidget* parent = nullptr);
    void bind(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    void paintRow(QPainter& painter, const QRectF& line, const Row& row, bool header);
    QString m_title;
    std::vector<QString> m_header;
    std::vector<Row> m_rows;
};

// Rows that open their task on a click: the most touched tasks and recent merges by people.
class ClickableRows {
public:
    std::function<void(const std::string&)> open;

protected:
    std::optional<std::string> taskAt(const QPointF& point) const;
    std::vector<std::pair<QRectF, std::string>> m_rowRects;
};

class TopTasksCard final : public StatsCard, public ClickableRows {
    Q_OBJECT

public:
    explicit TopTasksCard(QWidget* parent = nullptr);
    void bind(std::vector<Wire::StatsTaskRow> rows);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<Wire::StatsTaskRow> m_rows;
    // Where each dollar figure was drawn, for its own tooltip.
    std::vector<QRectF> m_costRects;
};

class QualityCard final : public StatsCard {
    Q_OBJECT

public:
    explicit QualityCard(QWidget* parent = nullptr);
    void bind(std::vector<StatsTexts::Metric> rows);
    const std::vector<StatsTexts::Metric>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    std::vector<StatsTexts::Metric> m_rows;
};

class ManualMergesCard final : public StatsCard, public ClickableRows {
    Q_OBJECT

public:
    static constexpr std::size_t recentShown = 8;
    explicit ManualMergesCard(QWidget* parent = nullptr);
    void bind(const Wire::StatsManualMerges& merges, bool narrow);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double blocksHeight(double width) const;
    double reasonsHeight() const;
    double splitHeight(double width) const;
    void paintReasons(QPainter& painter, const QRectF& box);
    void paintSplit(QPainter& painter, const QRectF& box);
    std::size_t recentCount() const;

    Wire::StatsManualMerges m_merges;
    bool m_narrow = false;
};
