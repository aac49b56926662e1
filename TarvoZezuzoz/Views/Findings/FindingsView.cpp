#include "FindingsView.h"

#include "FindingsPicks.h"

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Findings/FindingsRowMotion.h>
#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CapsuleBar.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CardButton.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QAbstractListModel>
#include <QGridLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

using namespace SymbolLiterals;
using FindingsRules::Row;

namespace {

// A statistics card: the content padded 20 on a rounded card.
class FindingsCard final : public QWidget {
public:
    explicit FindingsCard(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(20, 20, 20, 20);
        stack->setSpacing(10);
    }
    QVBoxLayout* stack() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override { paintCardSurface(*this, 14, Theme::cardBG, Theme::stroke); }
};

// A card's title row; its note, when it has one, may change with the summary (`findingsCardNote`).
QWidget* findingsCardTitle(const QString& title, const std::optional<QString>& note, QWidget* parent)
{
    auto* box = new QWidget(parent);
    QBoxLayout* items = ReviewParts::row(box, 8);
    items->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(14, QFont::DemiBold), box));
    items->addStretch(1);
    auto* text = ThemedLabel::line(note.value_or(QString()), Theme::textFaint, Theme::font(11.5), box);
    text->setObjectName(QStringLiteral("findings.cardNote"));
    text->setVisible(note.has_value());
    items->addWidget(text);
    return box;
}

ThemedLabel* findingsCardNote(const QWidget& title)
{
    return title.findChild<ThemedLabel*>(QStringLiteral("findings.cardNote"), Qt::FindDirectChildrenOnly);
}

void setFindingsCardNote(ThemedLabel& note, const std::optional<QString>& text)
{
    note.setText(text.value_or(QString()));
    note.setVisible(text.has_value());
}

ThemedLabel* findingsEmptyNote(QWidget* parent)
{
    auto* note = ThemedLabel::line(QStringLiteral("None in this range."), Theme::textMuted, Theme::font(12.5), parent);
    note->setObjectName(QStringLiteral("findings.empty"));
    return note;
}

// A filter chip or a legend item: a label in a capsule (a rounded rectangle for the legend) that is
// filled while active. A chip may lead with a dot or a symbol and, removable and active, end in a
// cross; a legend item ends in its count.
class FindingsChip final : public QAbstractButton {
public:
    struct Look {
        std::optional<ThemeColor> dot;
        std::optional<Symbol> icon;
        std::optional<QString> count;
        bool active = false;
        bool removable = false;
        bool legend = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    FindingsChip(const QString& label, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
    {
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setText(label);
        restyle();
    }
    // Takes a new label and look in place, as a filter change gives them.
    void setLook(const QString& label, Look look)
    {
        if (look == m_look && label == text())
            return;
        m_look = std::move(look);
        setText(label);
        restyle();
    }
    void setActive(bool active)
    {
        Look look = m_look;
        look.active = active;
        setLook(text(), std::move(look));
    }
    bool active() const { return m_look.active; }
    bool removable() const { return m_look.removable; }
    QSize sizeHint() const override { return {int(std::ceil(contentWidth())) + 2 * sidePadding(), height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = m_look.legend ? 6 : height() / 2.0;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (m_look.active)
            painter.fillPath(shape, Theme::fillSelected.in(*this));
        else if (!m_look.legend) {
            painter.setPen(QPen(Theme::stroke.in(*this), 1));
            painter.drawPath(shape);
        }
        double x = sidePadding();
        const double dpr = devicePixelRatioF();
        if (m_look.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_look.dot->in(*this));
            painter.drawEllipse(QRectF(x, (height() - 7) / 2.0, 7, 7));
            x += 7 + gap;
        }
        if (m_look.icon) {
            painter.drawPixmap(QRectF(x, (height() - 10) / 2.0, 10, 10), Icons::pixmap(*m_look.icon, Theme::text.in(*this), 10, dpr), QRectF());
            x += 10 + gap;
        }
        const bool mutedLabel = m_look.legend && !m_look.active;
        painter.setPen((mutedLabel ? Theme::textMuted : Theme::text).in(*this));
        const double labelWidth = fontMetrics().horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += labelWidth + gap;
        if (m_look.count) {
            painter.setFont(countFont());
            painter.setPen(Theme::text.in(*this));
            painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, *m_look.count);
        } else if (crossed()) {
            painter.drawPixmap(QRectF(x, (height() - 8.5) / 2.0, 8.5, 8.5), Icons::pixmap("xmark"_symbol, Theme::textMuted.in(*this), 8.5, dpr), QRectF());
        }
    }

private:
    static constexpr double gap = 5;

    void restyle()
    {
        setAccessibleName(m_look.count ? text() + QLatin1Char(' ') + *m_look.count : text());
        setFont(Theme::font(12, m_look.active && !m_look.legend ? QFont::Medium : QFont::Normal));
        setFixedHeight(m_look.legend ? fontMetrics().height() + 6 : 26);
        updateGeometry();
        update();
    }

    bool crossed() const { return m_look.removable && m_look.active; }
    int sidePadding() const { return m_look.legend ? 6 : 9; }
    QFont countFont() const { return Theme::monospacedFont(12); }
    double contentWidth() const
    {
        double width = fontMetrics().horizontalAdvance(text());
        if (m_look.dot)
            width += 7 + gap;
        if (m_look.icon)
            width += 10 + gap;
        if (m_look.count)
            width += gap + QFontMetrics(countFont()).horizontalAdvance(*m_look.count);
        else if (crossed())
            width += gap + 8.5;
        return width;
    }

    Look m_look;
};

// The filter bar's divider: 16 high, 4 clear on either side; hidden, it takes no room.
class FindingsDivider final {
public:
    FindingsDivider(QBoxLayout& bar, QWidget* parent) : m_bar(&bar), m_line(new Hairline(true, parent))
    {
        m_line->setFixedHeight(16);
        m_before = addClearance();
        bar.addWidget(m_line, 0, Qt::AlignVCenter);
        m_after = addClearance();
    }
    void setVisible(bool visible)
    {
        m_line->setVisible(visible);
        for (QSpacerItem* clear : {m_before, m_after})
            clear->changeSize(visible ? clearance : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_bar->invalidate();
    }

private:
    static constexpr int clearance = 4;

    QSpacerItem* addClearance()
    {
        auto* clear = new QSpacerItem(clearance, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_bar->addSpacerItem(clear);
        return clear;
    }

    QBoxLayout* m_bar;
    Hairline* m_line;
    QSpacerItem* m_before = nullptr;
    QSpacerItem* m_after = nullptr;
};

// A divider that stays shown for as long as the bar's chips do.
void addFindingsDivider(QBoxLayout& bar, QWidget* parent)
{
    FindingsDivider divider(bar, parent);
}

// One grid cell: the count on a rounded square shaded by severity and share of the largest cell.
class FindingsCell final : public QAbstractButton {
public:
    FindingsCell(ThemeColor base, QWidget* parent) : QAbstractButton(parent), m_base(base)
    {
        setMinimumHeight(34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {60, 34}; }
    std::uint32_t count() const { return m_count; }
    // The cell's count, its shade's share of the largest cell's, and whether its filter is on.
    void bind(std::uint32_t count, double opacity, bool selected)
    {
        setText(count > 0 ? QString::number(count) : QStringLiteral("\u2013"));
        setCursor(count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFont(Theme::monospacedFont(13, count > 0 ? QFont::DemiBold : QFont::Normal));
        m_count = count;
        m_opacity = opacity;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
        painter.fillPath(shape, m_count > 0 ? ReviewParts::faded(m_base, m_opacity).in(*this) : Theme::fillSubtle.in(*this));
        if (m_selected) {
            painter.setPen(QPen(Theme::text.in(*this), 1.5));
            painter.drawPath(shape);
        }
        painter.setPen((m_count > 0 ? Theme::text : Theme::textFaint).in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::uint32_t m_count = 0;
    ThemeColor m_base;
    double m_opacity = 0;
    bool m_selected = false;
};

void clearFindingsLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            KeyedWidgets::letGo(old);
        else if (QLayout* inner = item->layout())
            clearFindingsLayout(inner);
        delete item;
    }
}

// A row's height around its text: 8 above it, then the two meta lines and 2 below them.
constexpr int findingRowChrome = 44;
constexpr int findingTextMaxLines = 3;
constexpr int findingRowHeight = findingRowChrome + 2 * 17;
// Link-style buttons draw no fill.
constexpr ThemeColor findingsNoFill{Rgba::black(0), Rgba::black(0)};

QString findingsRowText(const Row& row)
{
    return ReviewParts::qt(row.text.empty() ? std::string("(no text kept)") : row.text);
}

} // namespace

// A filter change a panel asks for, made on the explorer's filters as they are when it is asked.
using FindingsEdit = std::function<void(FindingsRules::Filters&)>;
using FindingsChange = std::function<void(const FindingsEdit&)>;

// The kind × severity grid: a line of severities over a row per kind, larger totals first. Its
// cells are made again only when its kinds change; a new count or filter is taken by the cells in
// place, so the cell with the keyboard or the pointer keeps it.
class FindingsGrid final : public QWidget {
public:
    FindingsGrid(FindingsChange change, QWidget* parent) : QWidget(parent), m_change(std::move(change))
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
    }

    void bind(const std::vector<Wire::StatsFindingCell>& cells, const FindingsRules::Filters& filters)
    {
        const std::vector<Wire::FindingKind> kinds = FindingsRules::kindsByCount(cells);
        if (!m_made || kinds != m_kinds)
            make(kinds);
        const std::uint32_t top = FindingsRules::top(cells);
        for (const Cell& each : m_cells) {
            const std::uint32_t count = FindingsRules::countAt(cells, each.kind, each.severity);
            each.widget->bind(count, FindingsRules::cellOpacity(count, top), filters.kind == each.kind && filters.severity == each.severity);
            each.widget->setToolTip(ReviewParts::qt(FindingsTask::capitalised(each.kind.rawValue()) + " \u00B7 " + FindingsTask::capitalised(each.severity.rawValue())
                                                    + ": " + std::to_string(count)));
        }
    }

private:
    struct Cell {
        Wire::FindingKind kind;
        Wire::Severity severity;
        FindingsCell* widget;
    };

    void make(const std::vector<Wire::FindingKind>& kinds)
    {
        auto* grid = static_cast<QGridLayout*>(layout());
        clearFindingsLayout(grid);
        m_cells.clear();
        int column = 1;
        for (const Wire::Severity& severity : FindingsRules::gridSeverities) {
            auto* label = ThemedLabel::line(ReviewParts::qt(FindingsTask::capitalised(severity.rawValue())), Theme::textMuted, Theme::font(11.5, QFont::Medium), this);
            label->setAlignment(Qt::AlignCenter);
            grid->addWidget(label, 0, column++);
        }
        int row = 1;
        for (const Wire::FindingKind& kind : kinds) {
            auto* label = ThemedLabel::line(ReviewParts::qt(FindingsTask::capitalised(kind.rawValue())), Theme::text, Theme::font(12.5), this);
            label->setFixedWidth(56);
            grid->addWidget(label, row, 0);
            column = 1;
            for (const Wire::Severity& severity : FindingsRules::gridSeverities)
                grid->addWidget(makeCell(kind, severity), row, column++);
            ++row;
        }
        for (int each = 1; each <= 3; ++each)
            grid->setColumnStretch(each, 1);
        m_kinds = kinds;
        m_made = true;
    }

    // A click on a cell with findings filters on its kind and severity, or lifts both when they are on.
    FindingsCell* makeCell(const Wire::FindingKind& kind, const Wire::Severity& severity)
    {
        auto* cell = new FindingsCell(ReviewParts::tone(FindingsRules::severityTone(severity)), this);
        cell->setObjectName(QStringLiteral("findings.cell"));
        connect(cell, &QAbstractButton::clicked, this, [this, cell, kind, severity] {
            if (cell->count() == 0)
                return;
            m_change([&kind, &severity](FindingsRules::Filters& next) {
                const bool selected = next.kind == kind && next.severity == severity;
                next.kind = selected ? std::nullopt : std::optional(kind);
                next.severity = selected ? std::nullopt : std::optional(severity);
            });
        });
        m_cells.push_back({kind, severity, cell});
        return cell;
    }

    FindingsChange m_change;
    bool m_made = false;
    std::vector<Wire::FindingKind> m_kinds;
    std::vector<Cell> m_cells;
};

// The filter bar: a chip per kind the rows hold, a divider, the severities, a divider, the
// hide-fixed chip, then the removable chips of a status and (behind a divider of its own) an area
// filter, shown while those are on; the search stands at its end. Its chips are made again only when
// the rows' kinds change; a filter change sets their state, texts and visibility in place.
class FindingsFilterBar final : public QWidget {
public:
    FindingsFilterBar(QWidget& search, FindingsChange change, bool narrow, QWidget* parent)
        : QWidget(parent), m_search(search), m_change(std::move(change)), m_narrow(narrow)
    {
        m_lines = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_lines->setContentsMargins(0, 0, 0, 0);
        m_row = new QHBoxLayout;
        m_row->setSpacing(6);
        m_lines->addLayout(m_row);
        m_tail = new QHBoxLayout;
        m_tail->setSpacing(6);
        m_lines->addLayout(m_tail, 1);
        layOutLines();
    }

    // In a narrow explorer the kind and severity chips take a line, and the other chips and the
    // search field the line under it, so the bar is no wider than its card.
    void setNarrow(bool narrow)
    {
        if (narrow == m_narrow)
            return;
        m_narrow = narrow;
        layOutLines();
    }

    // The rows the chips are for: the kinds they hold and the fixed ones they count.
    void setRows(const std::vector<Row>& recent)
    {
        std::vector<Wire::FindingKind> kinds;
        for (const Wire::FindingKind& kind : {Wire::FindingKind::scope, Wire::FindingKind::proof, Wire::FindingKind::code, Wire::FindingKind::risk})
            if (std::ranges::any_of(recent, [&](const Row& row) { return row.kind == kind; }))
                kinds.push_back(kind);
        if (!m_chips || kinds != m_kinds)
            make(kinds);
        m_fixedLabel = ReviewParts::qt(FindingsRules::fixedChip(recent));
    }

    void bind(const FindingsRules::Filters& filters)
    {
        for (const auto& [kind, chip] : m_chips->kinds)
            chip->setActive(filters.kind == kind);
        for (const auto& [severity, chip] : m_chips->severities)
            chip->setActive(filters.severity == severity);
        m_chips->hideFixed->setLook(m_fixedLabel, {.icon = "eye.slash"_symbol, .active = filters.hideFixed, .removable = true});
        m_chips->hideFixed->setToolTip(filters.hideFixed ? FindingsView::tr("Show fixed findings again") : FindingsView::tr("Hide the findings that were fixed, to see what's left"));
        const ReviewRules::Look status = FindingsRules::statusStyle(filters.status);
        m_chips->status->setLook(ReviewParts::qt(status.text), {.dot = ReviewParts::tone(status.tone), .active = true, .removable = true});
        m_chips->status->setVisible(filters.status.has_value());
        m_chips->areaDivider->setVisible(filters.area.has_value());
        m_chips->area->setLook(ReviewParts::qt(filters.area.value_or(std::string())), {.icon = "folder"_symbol, .active = true, .removable = true});
        m_chips->area->setVisible(filters.area.has_value());
    }

private:
    struct Chips {
        std::vector<std::pair<Wire::FindingKind, FindingsChip*>> kinds;
        std::vector<std::pair<Wire::Severity, FindingsChip*>> severities;
        FindingsChip* hideFixed = nullptr;
        FindingsChip* status = nullptr;
        std::optional<FindingsDivider> tailDivider;
        std::optional<FindingsDivider> areaDivider;
        FindingsChip* area = nullptr;
    };

    void make(const std::vector<Wire::FindingKind>& kinds)
    {
        QBoxLayout* bar = m_row;
        m_tail->removeWidget(&m_search);
        clearFindingsLayout(bar);
        clearFindingsLayout(m_tail);
        Chips chips;
        for (const Wire::FindingKind& kind : kinds)
            chips.kinds.emplace_back(kind, chip(*bar, FindingsTask::capitalised(kind.rawValue()), {}, [kind](FindingsRules::Filters& next) {
                next.kind = next.kind == kind ? std::nullopt : std::optional(kind);
            }));
        addFindingsDivider(*bar, this);
        for (const Wire::Severity& severity : FindingsRules::gridSeverities)
            chips.severities.emplace_back(severity, chip(*bar, FindingsTask::capitalised(severity.rawValue()), {.dot = ReviewParts::tone(FindingsRules::severityTone(severity))},
                                                         [severity](FindingsRules::Filters& next) {
                                                             next.severity = next.severity == severity ? std::nullopt : std::optional(severity);
                                                         }));
        chips.tailDivider.emplace(*bar, this);
        bar = m_tail;
        chips.hideFixed = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { FindingsRules::setHideFixed(next, !next.hideFixed); });
        chips.hideFixed->setObjectName(QStringLiteral("findings.hideFixed"));
        chips.status = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { next.status.reset(); });
        chips.status->setObjectName(QStringLiteral("findings.statusChip"));
        chips.areaDivider.emplace(*bar, this);
        chips.area = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { next.area.reset(); });
        chips.area->setObjectName(QStringLiteral("findings.areaChip"));
        bar->addStretch(1);
        bar->addSpacing(8);
        bar->addWidget(&m_search);
        m_chips = std::move(chips);
        m_kinds = kinds;
        layOutLines();
    }

    void layOutLines()
    {
        m_lines->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_lines->setSpacing(m_narrow ? 8 : 6);
        // A divider ends the first line only where the second goes on beside it.
        if (m_chips)
            m_chips->tailDivider->setVisible(!m_narrow);
    }

    FindingsChip* chip(QBoxLayout& into, const std::string& label, FindingsChip::Look look, FindingsEdit edit)
    {
        auto* made = new FindingsChip(ReviewParts::qt(label), std::move(look), this);
        made->setObjectName(QStringLiteral("findings.chip"));
        connect(made, &QAbstractButton::clicked, this, [this, edit = std::move(edit)] { m_change(edit); });
        into.addWidget(made);
        return made;
    }

    QWidget& m_search;
    FindingsChange m_change;
    bool m_narrow;
    QBoxLayout* m_lines = nullptr;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_tail = nullptr;
    std::vector<Wire::FindingKind> m_kinds;
    std::optional<Chips> m_chips;
    QString m_fixedLabel;
};

// The outcome legend: an item per outcome with findings, and the one of gone tasks; a click on an
// outcome's item filters on its status. Its items are made again with the outcomes; a status filter
// only marks its item.
class FindingsLegend final : public QWidget {
public:
    FindingsLegend(FindingsChange change, QWidget* parent) : QWidget(parent), m_change(std::move(change)) { ReviewParts::row(this, 6); }

    void setOutcomes(const Wire::StatsFindingOutcomes& outcomes)
    {
        clearFindingsLayout(layout());
        m_items.clear();
        for (FindingsRules::OutcomePart& part : FindingsRules::outcomeParts(outcomes)) {
            if (part.count == 0 && !part.status)
                continue;
            auto* item = new FindingsChip(ReviewParts::qt(part.label), legendLook(part, false), this);
            item->setObjectName(QStringLiteral("findings.outcome"));
            if (const std::optional<Wire::FindingStatus> status = part.status)
                connect(item, &QAbstractButton::clicked, this, [this, status = *status] {
                    m_change([&status](FindingsRules::Filters& next) { FindingsRules::toggleStatus(next, status); });
                });
            layout()->addWidget(item);
            m_items.emplace_back(std::move(part), item);
        }
        static_cast<QBoxLayout*>(layout())->addStretch(1);
    }

    void bind(const std::optional<Wire::FindingStatus>& filtered)
    {
        for (const auto& [part, item] : m_items) {
            const bool selected = part.status && filtered == part.status;
            item->setActive(selected);
            item->setToolTip(!part.status ? FindingsView::tr("Findings of tasks that are gone, whose status wasn't kept")
                             : selected   ? FindingsView::tr("Show every finding again")
                                          : ReviewParts::qt(part.label + ": " + std::to_string(part.count) + " · click to show only these"));
        }
    }

private:
    static FindingsChip::Look legendLook(const FindingsRules::OutcomePart& part, bool selected)
    {
        return {ReviewParts::tone(part.tone), std::nullopt, QString::number(part.count), selected, false, true};
    }

    FindingsChange m_change;
    std::vector<std::pair<FindingsRules::OutcomePart, FindingsChip*>> m_items;
};

// The area panel's grid: its rows are made only as they come within a screen of the view, and
// placed by hand in one or two columns 24 apart, 12 between rows.
class FindingsAreaGrid final : public QWidget {
public:
    using MakeRow = std::function<QWidget*(std::size_t index, QWidget* parent)>;

    explicit FindingsAreaGrid(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

    // Lets go of every row and starts over with `count` rows from `make`.
    void reset(std::size_t count, int columns, MakeRow make)
    {
        for (QWidget* made : m_rows)
            if (made)
                KeyedWidgets::letGo(made);
        m_rows.assign(count, nullptr);
        m_columns = std::max(1, columns);
        m_make = std::move(make);
        m_rowHeight = 0;
        if (count > 0)
            m_rowHeight = rowAt(0)->sizeHint().height();
        const int lines = int((count + std::size_t(m_columns) - 1) / std::size_t(m_columns));
        setFixedHeight(lines == 0 ? 0 : lines * m_rowHeight + (lines - 1) * rowGap);
        place();
        makeExposed();
    }
    // Makes the rows within a screen of what shows of the grid.
    void makeExposed()
    {
        if (m_rows.empty() || m_rowHeight == 0)
            return;
        const QRect shown = visibleRegion().boundingRect();
        if (shown.isEmpty())
            return;
        const int reach = screen() ? screen()->availableGeometry().height() : 1000;
        const int step = m_rowHeight + rowGap;
        const int first = std::max(0, (shown.top() - reach) / step);
        const int last = (shown.bottom() + reach) / step;
        for (int line = first; line <= last; ++line)
            for (int column = 0; column < m_columns; ++column) {
                const std::size_t index = std::size_t(line * m_columns + column);
                if (index < m_rows.size())
                    rowAt(index);
            }
    }
    std::size_t madeCount() const { return std::size_t(std::ranges::count_if(m_rows, [](const QWidget* made) { return made != nullptr; })); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        place();
        makeExposed();
    }
    void showEvent(QShowEvent*) override { makeExposed(); }

private:
    static constexpr int rowGap = 12;
    static constexpr int columnGap = 24;

    QWidget* rowAt(std::size_t index)
    {
        if (!m_rows[index]) {
            m_rows[index] = m_make(index, this);
            placeRow(index, m_rows[index]);
            m_rows[index]->show();
        }
        return m_rows[index];
    }
    void placeRow(std::size_t index, QWidget* row) const
    {
        const int columnWidth = std::max(10, (width() - columnGap * (m_columns - 1)) / m_columns);
        const int line = int(index) / m_columns;
        const int column = int(index) % m_columns;
        row->setGeometry(column * (columnWidth + columnGap), line * (m_rowHeight + rowGap), columnWidth, m_rowHeight);
    }
    void place() const
    {
        for (std::size_t index = 0; index < m_rows.size(); ++index)
            if (m_rows[index])
                placeRow(index, m_rows[index]);
    }

    std::vector<QWidget*> m_rows;
    int m_columns = 1;
    int m_rowHeight = 0;
    MakeRow m_make;
};

// The outcome bar: its segments 2 apart, clipped to a capsule.
class FindingsOutcomeBar final : public QWidget {
public:
    explicit FindingsOutcomeBar(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setOutcomes(const Wire::StatsFindingOutcomes& outcomes)
    {
        m_outcomes = outcomes;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 4, 4);
        painter.setClipPath(capsule);
        const std::vector<double> widths = FindingsRules::segmentWidths(m_outcomes, width());
        std::size_t segment = 0;
        double x = 0;
        for (const FindingsRules::OutcomePart& part : FindingsRules::outcomeParts(m_outcomes)) {
            if (part.count == 0)
                continue;
            painter.fillRect(QRectF(x, 0, widths[segment], height()), ReviewParts::tone(part.tone).in(*this));
            x += widths[segment++] + 2;
        }
    }

private:
    Wire::StatsFindingOutcomes m_outcomes;
};

// The shown rows of the list: positions in the summary's rows, and whether each is picked. It reads
// the rows from the explorer's summary as it stands, so a new summary needs only a new `show`.
class FindingsListModel final : public QAbstractListModel {
public:
    FindingsListModel(const Wire::StatsSummary& summary, const std::vector<std::string>& keys, const FindingsPicks& picks, QObject* parent)
        : QAbstractListModel(parent), m_summary(summary), m_keys(keys), m_picks(picks)
    {
    }
    // The same rows again only repaint (and are measured again), so the list keeps its place; other
    // rows start it over.
    void show(std::vector<std::size_t> shown)
    {
        if (shown == m_shown) {
            rowsRepaint();
            return;
        }
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    }
    void rowsRepaint()
    {
        if (!m_shown.empty())
            emit dataChanged(index(0), index(int(m_shown.size()) - 1));
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || std::size_t(index.row()) >= m_shown.size())
            return {};
        const Row& row = rowAt(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return findingsRowText(row);
        return {};
    }
    const Row& rowAt(int shownRow) const { return recentRow(recentIndex(shownRow)); }
    const Row& recentRow(std::size_t recentIndex) const { return m_summary.findings->recent[recentIndex]; }
    std::size_t recentIndex(int shownRow) const { return m_shown[std::size_t(shownRow)]; }
    // The summary's positions of the shown rows, in order.
    const std::vector<std::size_t>& shown() const { return m_shown; }
    std::size_t recentCount() const { return m_summary.findings ? m_summary.findings->recent.size() : 0; }
    const std::string& key(int shownRow) const { return m_keys[recentIndex(shownRow)]; }
    bool picked(int shownRow) const { return pickedRecent(recentIndex(shownRow)); }
    bool pickedRecent(std::size_t recentIndex) const { return m_picks.contains(m_keys[recentIndex]); }

private:
    const Wire::StatsSummary& m_summary;
    const std::vector<std::string>& m_keys;
    const FindingsPicks& m_picks;
    std::vector<std::size_t> m_shown;
};

namespace {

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

// Draws one finding: the pick box, the severity dot, the text, kind and file, task and round, and
// the status badge; a click on the box picks, anywhere else opens the task.
class FindingsRowDelegate final : public QStyledItemDelegate {
public:
    FindingsRowDelegate(FindingsView& view, FindingsListModel& model) : QStyledItemDelegate(&view), m_view(view), m_model(model) {}

    // The rows changed: the line counts kept for them are measured again as they are laid out.
    void forgetLines() { m_linesWidth = -1; }

    // As tall as the text needs, up to three lines; each row's line count is kept for the list's
    // width, so a filter change lays out 10,000 rows without measuring a text again.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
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
        return {option.rect.width(), findingRowChrome + m_lines[at] * m_lineHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        paintRow(painter, option, m_model.recentIndex(index.row()), index.row() > 0);
    }

    // The summary's row at `recentIndex` in `option.rect`, under a hairline when it is not the first.
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, std::size_t recentIndex, bool hairline) const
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
        for (const QString& line : findingsTextLines(findingsRowText(row), right - left)) {
            painter->drawText(QRect(left, y, right - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        // Draws a run of text from `x` on the line at `top`, cut to `room`; the width it took.
        const auto run = [&](const QString& text, const QFont& font, ThemeColor ink, int x, int top, int room, Qt::TextElideMode cut) {
            painter->setFont(font);
            painter->setPen(ink.in(on));
            const QString shown = QFontMetrics(font).elidedText(text, cut, std::max(0, room));
            painter->drawText(QRect(x, top, std::max(0, room), 15), Qt::AlignLeft | Qt::AlignVCenter, shown);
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

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index) override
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

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), findingsRowHelp(option.rect, event->pos(), m_model.rowAt(index.row()), m_model.picked(index.row())), view);
        return true;
    }

private:
    FindingsView& m_view;
    FindingsListModel& m_model;
    mutable int m_linesWidth = -1;
    mutable int m_lineHeight = 0;
    mutable std::vector<std::uint8_t> m_lines;
};

// The list, whose rows glide, come and go along a spring when a click changes them. The model, the
// keyboard's row and the pointer are on the new rows at once; only the drawing moves. A scroll or a
// new size during the motion ends it, as the places it moves between no longer hold.
class FindingsListView final : public QListView {
public:
    explicit FindingsListView(QWidget* parent) : QListView(parent) {}

    void bind(FindingsListModel& model, FindingsRowDelegate& delegate)
    {
        m_model = &model;
        m_delegate = &delegate;
        setModel(&model);
        setItemDelegate(&delegate);
    }

    // Runs `change`, which changes the rows shown, and moves the drawing from the rows as they were
    // drawn to the rows as they are after it.
    void changeMoving(const std::function<void()>& change)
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

    // The rows are drawn where they are, at once.
    void stopMoving()
    {
        if (m_moves.empty())
            return;
        m_moves.clear();
        delete SpringAnimation::running(*this, FindingsView::rowMotionName());
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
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

private:
    using Place = FindingsRowMotion::Place;

    // What the row places hang on: the scroll and the size of the view.
    struct Placing {
        int offset = 0;
        QSize size;
        bool operator==(const Placing&) const = default;
    };

    Placing placing() const { return {verticalOffset(), viewport()->size()}; }

    // The rows the view shows now, as laid out.
    std::vector<Place> placesInView() const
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

    // The rows as drawn now: in the middle of a motion, where it has them.
    std::vector<Place> drawnRows() const
    {
        if (m_moves.empty() || placing() != m_placedAt)
            return placesInView();
        std::vector<Place> drawn = FindingsRowMotion::at(m_moves, m_position);
        const int height = viewport()->height();
        std::erase_if(drawn, [height](const Place& place) { return place.top >= height || place.top + place.height <= 0; });
        return drawn;
    }

    // Where `shown` (in the summary's order) holds a row not among `inView`: before the rows in view
    // is above them.
    static FindingsRowMotion::Beyond beyond(const std::vector<std::size_t>& shown, const std::vector<Place>& inView)
    {
        const std::optional<std::size_t> first = inView.empty() ? std::nullopt : std::optional(inView.front().row);
        return [&shown, first](std::size_t row) -> std::optional<FindingsRowMotion::Side> {
            if (!std::ranges::binary_search(shown, row))
                return std::nullopt;
            return first && row < *first ? FindingsRowMotion::Side::above : FindingsRowMotion::Side::below;
        };
    }

    FindingsListModel* m_model = nullptr;
    FindingsRowDelegate* m_delegate = nullptr;
    std::vector<FindingsRowMotion::Move> m_moves;
    double m_position = 0;
    Placing m_placedAt;
    // Every row spans the same columns of the view.
    int m_rowLeft = 0;
    int m_rowWidth = 0;
};

FindingsView::FindingsView(AppState& state, Wire::StatsSummary summary, bool narrow, FindingsPicks& picks, QWidget* parent)
    : QWidget(parent), m_state(state), m_summary(std::move(summary)), m_narrow(narrow), m_picks(picks)
{
    setObjectName(QStringLiteral("FindingsView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    auto* content = new QWidget;
    m_column = ReviewParts::column(content, 22);
    m_column->setContentsMargins(28, 24, 28, 24);
    auto* backLink = new ReviewParts::CardButton(tr("Statistics"), "chevron.left"_symbol,
                                                 {Theme::textMuted, findingsNoFill, std::nullopt, Theme::font(12.5, QFont::Medium), 24, 0, 5, 10.5}, content);
    backLink->setObjectName(QStringLiteral("findings.back"));
    backLink->setToolTip(tr("Back to Statistics"));
    connect(backLink, &QAbstractButton::clicked, this, &FindingsView::back);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+[")), this);
    connect(shortcut, &QShortcut::activated, this, &FindingsView::back);
    m_column->addWidget(backLink, 0, Qt::AlignLeft);
    m_column->addWidget(header());
    auto* card = new FindingsCard(content);
    card->setObjectName(QStringLiteral("findings.noBreakdown"));
    card->stack()->addWidget(ThemedLabel::filling(tr("This server doesn't break findings down yet; it will once it's updated."), Theme::textMuted,
                                                  Theme::font(13), card));
    m_noBreakdown = card;
    m_column->addWidget(card);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    connect(&m_state, &AppState::demoPosted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name == QLatin1String(demoFindings))
            demo(object.toStringList());
    });
    bindSummary(nullptr);
    refresh();
}

QWidget* FindingsView::header()
{
    auto* box = new QWidget;
    QBoxLayout* items = ReviewParts::row(box, 8);
    items->addWidget(ThemedLabel::line(tr("Review findings"), Theme::text, Theme::font(20, QFont::DemiBold), box));
    items->addStretch(1);
    m_totals = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(12), box);
    m_totals->setObjectName(QStringLiteral("findings.totals"));
    items->addWidget(m_totals);
    return box;
}

// The panels and the list, made once the first summary breaks its findings down.
void FindingsView::buildBreakdown()
{
    QWidget* content = m_scroll->widget();
    m_breakdown = new QWidget(content);
    m_breakdown->setObjectName(QStringLiteral("findings.breakdown"));
    QBoxLayout* stack = ReviewParts::column(m_breakdown, 22);
    auto* twoUp = new QWidget(m_breakdown);
    m_twoUp = ReviewParts::row(twoUp, 18);
    m_gridCard = gridCard();
    m_twoUp->addWidget(m_gridCard, 1);
    m_sideCards = new QWidget(twoUp);
    QBoxLayout* sideStack = ReviewParts::column(m_sideCards, 18);
    sideStack->addWidget(outcomeCard());
    sideStack->addWidget(agentCard());
    m_twoUp->addWidget(m_sideCards, 1);
    stack->addWidget(twoUp);
    stack->addWidget(areaCard());
    stack->addWidget(listCard());
    m_column->insertWidget(m_column->indexOf(m_noBreakdown) + 1, m_breakdown);
    m_model = new FindingsListModel(m_summary, m_keys, m_picks, this);
    m_delegate = new FindingsRowDelegate(*this, *m_model);
    m_list->bind(*m_model, *m_delegate);
    connect(&m_picks, &FindingsPicks::changed, this, [this] {
        m_model->rowsRepaint();
        fillStatusLine();
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_areas, &FindingsAreaGrid::makeExposed);
    layOutTwoUp();
}

void FindingsView::layOutTwoUp()
{
    m_twoUp->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QWidget* card : {m_gridCard, m_sideCards})
        m_twoUp->setAlignment(card, m_narrow ? Qt::Alignment() : Qt::AlignTop);
}

void FindingsView::setSummary(Wire::StatsSummary summary)
{
    if (summary == m_summary)
        return;
    if (m_list)
        m_list->stopMoving();
    const ListPlace place = listPlace();
    const Wire::StatsSummary before = std::exchange(m_summary, std::move(summary));
    bindSummary(&before);
    refresh();
    restoreListPlace(place);
}

// Takes what changed from `before` (everything, without one) into the parts that show it.
void FindingsView::bindSummary(const Wire::StatsSummary* before)
{
    m_totals->setText(ReviewParts::qt(FindingsRules::totalsLine(m_summary.totals.findings, m_summary.totals.reviewRounds)));
    const bool breakdown = m_summary.findings.has_value();
    m_noBreakdown->setVisible(!breakdown);
    if (m_breakdown)
        m_breakdown->setVisible(breakdown);
    if (!breakdown) {
        m_keys.clear();
        m_shown.clear();
        if (m_model)
            m_model->show({});
        return;
    }
    if (!m_breakdown)
        buildBreakdown();
    const Wire::StatsFindings& now = *m_summary.findings;
    const Wire::StatsFindings* old = before && before->findings ? &*before->findings : nullptr;
    const auto changed = [&](const auto field) { return !old || !(old->*field == now.*field); };
    if (changed(&Wire::StatsFindings::matrix)) {
        m_gridEmpty->setVisible(now.matrix.empty());
        m_stale.grid = true;
    }
    if (changed(&Wire::StatsFindings::outcomes)) {
        setFindingsCardNote(*m_outcomeNote, ReviewParts::qt(FindingsRules::outcomeNote(now.outcomes)));
        m_outcomeBar->setOutcomes(now.outcomes);
        m_stale.outcomes = true;
    }
    if (changed(&Wire::StatsFindings::byAgent))
        fillAgents();
    if (changed(&Wire::StatsFindings::areas)) {
        m_areasEmpty->setVisible(now.areas.empty());
        m_stale.areas = true;
    }
    if (changed(&Wire::StatsFindings::recent)) {
        m_keys = FindingsRules::pickKeys(now.recent);
        m_delegate->forgetLines();
        m_stale.filterBar = true;
    }
    const bool partial = now.recent.size() < m_summary.totals.findings;
    setFindingsCardNote(*m_listNote, partial ? std::optional(QStringLiteral("the newest %1").arg(now.recent.size())) : std::nullopt);
}

void FindingsView::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    if (m_filterBar)
        m_filterBar->setNarrow(narrow);
    if (!m_breakdown)
        return;
    layOutTwoUp();
    m_stale.areas = true;
    refresh();
}

FindingsView::ListPlace FindingsView::listPlace() const
{
    ListPlace place;
    if (!m_list || !m_model)
        return place;
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        place.offset = m_list->visualRect(top).top();
        for (int row = top.row(); row < m_model->rowCount({}); ++row)
            place.fromTop.push_back(m_model->key(row));
    }
    if (const QModelIndex current = m_list->currentIndex(); current.isValid())
        place.current = m_model->key(current.row());
    return place;
}

// The list stands again on the row that was at its top, or on the first after it that is still
// shown, and the keyboard on the row it was on.
void FindingsView::restoreListPlace(const ListPlace& place)
{
    if (!m_list || !m_model)
        return;
    std::unordered_map<std::string, int> rowOf;
    for (int row = 0; row < m_model->rowCount({}); ++row)
        rowOf.emplace(m_model->key(row), row);
    if (place.current)
        if (const auto found = rowOf.find(*place.current); found != rowOf.end())
            m_list->selectionModel()->setCurrentIndex(m_model->index(found->second), QItemSelectionModel::NoUpdate);
    const auto anchor = std::ranges::find_if(place.fromTop, [&](const std::string& key) { return rowOf.contains(key); });
    if (anchor == place.fromTop.end())
        return;
    m_list->doItemsLayout();
    m_list->scrollTo(m_model->index(rowOf.at(*anchor)), QAbstractItemView::PositionAtTop);
    if (anchor == place.fromTop.begin())
        m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value() - place.offset);
}

QListView* FindingsView::listView() const
{
    return m_list;
}

QString FindingsView::rowMotionName()
{
    return QStringLiteral("findings.rowMotion");
}

void FindingsView::setFilters(FindingsRules::Filters filters)
{
    if (m_list)
        m_list->stopMoving();
    applyFilters(std::move(filters));
}

void FindingsView::clickFilters(FindingsRules::Filters filters)
{
    if (!m_list || Motion::shared().reduced() || filters == m_filters) {
        setFilters(std::move(filters));
        return;
    }
    m_list->changeMoving([&] { applyFilters(std::move(filters)); });
}

void FindingsView::clickEdited(const std::function<void(FindingsRules::Filters&)>& edit)
{
    FindingsRules::Filters next = m_filters;
    edit(next);
    clickFilters(std::move(next));
}

void FindingsView::applyFilters(FindingsRules::Filters filters)
{
    if (filters == m_filters)
        return;
    const bool statusChanged = filters.status != m_filters.status || filters.hideFixed != m_filters.hideFixed;
    m_filters = std::move(filters);
    if (statusChanged)
        unpickHidden();
    refresh();
}

std::vector<Row> FindingsView::visible() const
{
    std::vector<Row> rows;
    if (m_summary.findings)
        for (const std::size_t index : m_shown)
            rows.push_back(m_summary.findings->recent[index]);
    return rows;
}

void FindingsView::setHideFixed(bool on)
{
    FindingsRules::Filters next = m_filters;
    FindingsRules::setHideFixed(next, on);
    setFilters(std::move(next));
}

void FindingsView::unpickHidden()
{
    if (m_summary.findings)
        m_picks.set(FindingsRules::unpickHidden(m_picks.keys(), m_summary.findings->recent, m_filters));
}

void FindingsView::open(const std::string& taskID)
{
    const bool live = m_state.client() && m_state.client()->isSignedIn();
    if (live || m_state.task(taskID))
        m_state.openFocus(taskID);
}

void FindingsView::toggle(std::size_t recentIndex)
{
    if (recentIndex < m_keys.size())
        m_picks.toggle(m_keys[recentIndex]);
}

void FindingsView::selectAll(const std::vector<std::size_t>& recentIndices)
{
    std::set<std::string> next = m_picks.keys();
    for (const std::size_t index : recentIndices)
        if (index < m_keys.size())
            next.insert(m_keys[index]);
    m_picks.set(std::move(next));
}

void FindingsView::compose()
{
    if (!m_summary.findings)
        return;
    const std::vector<Row> rows = FindingsRules::pickedRows(m_picks.keys(), m_summary.findings->recent);
    if (rows.empty())
        return;
    m_state.startCompose(FindingsTask::goal(rows, m_state.tasks()), FindingsTask::title(rows), FindingsTask::body(rows));
    m_picks.set({});
}

void FindingsView::demo(const QStringList& words)
{
    if (!m_summary.findings || words.isEmpty())
        return;
    const std::string command = words.front().toStdString();
    const std::string argument = words.mid(1).join(QLatin1Char(':')).toStdString();
    bool isNumber = false;
    const int number = QString::fromStdString(argument).toInt(&isNumber);
    const std::size_t n = isNumber && number > 0 ? std::size_t(number) : 0;
    FindingsRules::Filters next = m_filters;
    if (command == "cell" && words.size() == 3) {
        next.kind = Wire::FindingKind::fromRaw(words[1].toStdString());
        next.severity = Wire::Severity::fromRaw(words[2].toStdString());
    } else if (command == "area") {
        next.area = next.area == argument ? std::nullopt : std::optional(argument);
    } else if (command == "severity") {
        next.severity = next.severity && next.severity->rawValue() == argument ? std::nullopt : std::optional(Wire::Severity::fromRaw(argument));
    } else if (command == "hidefixed") {
        FindingsRules::setHideFixed(next, !next.hideFixed);
    } else if (command == "status") {
        FindingsRules::toggleStatus(next, Wire::FindingStatus::fromRaw(argument));
    } else if (command == "clearfilters") {
        FindingsRules::clear(next);
    } else if (command == "row" && n < m_shown.size()) {
        open(m_summary.findings->recent[m_shown[n]].task);
    } else if (command == "select" && n < m_shown.size()) {
        toggle(m_shown[n]);
    } else if (command == "selectall") {
        selectAll(m_shown);
    } else if (command == "clear") {
        m_picks.set({});
    } else if (command == "compose") {
        compose();
    }
    setFilters(std::move(next));
}

// One pass per change: the shown rows once, then each panel's highlight and the list from them.
void FindingsView::refresh()
{
    if (!m_summary.findings)
        return;
    m_shown = FindingsRules::visible(m_summary.findings->recent, m_filters);
    // A panel is made again only when the filter it highlights or its own data changed.
    const std::optional<FindingsRules::Filters> before = std::exchange(m_built, m_filters);
    const Stale stale = std::exchange(m_stale, Stale{false, false, false, false});
    const auto changed = [&](auto field) { return !before || (*before).*field != m_filters.*field; };
    using F = FindingsRules::Filters;
    if (stale.grid || changed(&F::kind) || changed(&F::severity))
        m_grid->bind(m_summary.findings->matrix, m_filters);
    if (stale.outcomes)
        m_legend->setOutcomes(m_summary.findings->outcomes);
    if (stale.outcomes || changed(&F::status))
        m_legend->bind(m_filters.status);
    if (stale.areas || changed(&F::area))
        fillAreas();
    if (stale.filterBar)
        m_filterBar->setRows(m_summary.findings->recent);
    if (stale.filterBar || changed(&F::kind) || changed(&F::severity) || changed(&F::status) || changed(&F::area) || changed(&F::hideFixed))
        bindFilterBar();
    fillStatusLine();
    m_model->show(m_shown);
    m_emptyText->setVisible(m_shown.empty());
    m_emptyText->setText(m_summary.findings->recent.empty() ? tr("No findings in this range.") : tr("No findings match."));
    m_list->setVisible(!m_shown.empty());
}

QWidget* FindingsView::gridCard()
{
    auto* card = new FindingsCard;
    card->setObjectName(QStringLiteral("findings.grid"));
    card->stack()->addWidget(findingsCardTitle(tr("Kind \u00D7 severity"), tr("click a cell to filter"), card));
    m_gridEmpty = findingsEmptyNote(card);
    card->stack()->addWidget(m_gridEmpty);
    m_grid = new FindingsGrid([this](const FindingsEdit& edit) { clickEdited(edit); }, card);
    card->stack()->addWidget(m_grid);
    return card;
}

QWidget* FindingsView::outcomeCard()
{
    auto* card = new FindingsCard;
    card->setObjectName(QStringLiteral("findings.outcomes"));
    card->stack()->setSpacing(12);
    QWidget* title = findingsCardTitle(tr("What happened to them"), QString(), card);
    m_outcomeNote = findingsCardNote(*title);
    card->stack()->addWidget(title);
    m_outcomeBar = new FindingsOutcomeBar(card);
    card->stack()->addWidget(m_outcomeBar);
    m_legend = new FindingsLegend([this](const FindingsEdit& edit) { clickEdited(edit); }, card);
    card->stack()->addWidget(m_legend);
    return card;
}

QWidget* FindingsView::agentCard()
{
    auto* card = new FindingsCard;
    card->setObjectName(QStringLiteral("findings.agents"));
    card->stack()->setSpacing(12);
    card->stack()->addWidget(findingsCardTitle(tr("Findings per round, by agent"), std::nullopt, card));
    m_agentsEmpty = findingsEmptyNote(card);
    card->stack()->addWidget(m_agentsEmpty);
    m_agentRows = new QWidget(card);
    ReviewParts::column(m_agentRows, 12);
    card->stack()->addWidget(m_agentRows);
    return card;
}

// The agents' rows take no clicks and hold nothing of the person's: they are made again with the data.
void FindingsView::fillAgents()
{
    clearFindingsLayout(m_agentRows->layout());
    const auto& agents = m_summary.findings->byAgent;
    m_agentsEmpty->setVisible(agents.empty());
    const double scale = FindingsRules::agentScale(agents);
    for (const Wire::StatsFindingAgent& agent : agents) {
        auto* entry = new QWidget(m_agentRows);
        entry->setObjectName(QStringLiteral("findings.agent"));
        const std::string title = FindingsRules::agentTitle(agent.agent);
        entry->setToolTip(ReviewParts::qt(title + ": " + std::to_string(agent.findings) + " findings over " + std::to_string(agent.rounds) + " review rounds, "
                                       + std::to_string(agent.serious) + " blockers or majors"));
        QBoxLayout* stack = ReviewParts::column(entry, 5);
        auto* lineBox = new QWidget(entry);
        QBoxLayout* items = ReviewParts::row(lineBox, 6);
        auto* icon = new AgentIcon(agent.agent, 13, Theme::text, lineBox);
        icon->setObjectName(QStringLiteral("findings.agentIcon"));
        items->addWidget(icon);
        items->addWidget(ThemedLabel::line(ReviewParts::qt(title), Theme::text, Theme::font(12.5), lineBox));
        items->addStretch(1);
        items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::agentLine(agent)), Theme::textFaint, Theme::font(12.5), lineBox));
        items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::agentRate(agent)), Theme::text, Theme::monospacedFont(12.5), lineBox));
        stack->addWidget(lineBox);
        stack->addWidget(new ReviewParts::CapsuleBar(agent.perRound.value_or(0) / scale, Theme::accent, Theme::fill, 6, 4, entry));
        m_agentRows->layout()->addWidget(entry);
    }
}

QWidget* FindingsView::areaCard()
{
    auto* card = new FindingsCard;
    card->setObjectName(QStringLiteral("findings.areas"));
    card->stack()->setSpacing(12);
    card->stack()->addWidget(findingsCardTitle(tr("Where findings land"), tr("by folder · click to filter"), card));
    m_areasEmpty = findingsEmptyNote(card);
    card->stack()->addWidget(m_areasEmpty);
    m_areas = new FindingsAreaGrid(card);
    m_areas->setObjectName(QStringLiteral("findings.areaGrid"));
    card->stack()->addWidget(m_areas);
    return card;
}

void FindingsView::fillAreas()
{
    const auto& areas = m_summary.findings->areas;
    m_areas->reset(areas.size(), m_narrow ? 1 : 2, [this](std::size_t index, QWidget* parent) { return areaRow(index, parent); });
}

QWidget* FindingsView::areaRow(std::size_t index, QWidget* parent)
{
    const auto& areas = m_summary.findings->areas;
    const Wire::StatsFindingArea& area = areas[index];
    const std::uint32_t scale = FindingsRules::areaScale(areas);
    const bool selected = m_filters.area == area.key;
    auto* entry = new ReviewParts::ClickArea(parent);
    entry->setObjectName(QStringLiteral("findings.area"));
    entry->setAccessibleName(ReviewParts::qt(area.key));
    entry->setToolTip(ReviewParts::qt(area.key + ": " + std::to_string(area.count) + " findings on " + std::to_string(area.tasks) + (area.tasks == 1 ? " task" : " tasks")));
    QBoxLayout* stack = ReviewParts::column(entry, 5);
    stack->setContentsMargins(6, 4, 6, 4);
    auto* lineBox = new QWidget(entry);
    lineBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* items = ReviewParts::row(lineBox, 6);
    items->addWidget(ThemedLabel::line(ReviewParts::qt(area.key), Theme::text, area.key.starts_with('(') ? Theme::font(12) : Theme::monospacedFont(12), lineBox));
    items->addStretch(1);
    items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::areaLine(area)), Theme::textFaint, Theme::font(12), lineBox));
    items->addWidget(ThemedLabel::line(QString::number(area.count), Theme::text, Theme::monospacedFont(12.5), lineBox));
    stack->addWidget(lineBox);
    auto* bar = new ReviewParts::CapsuleBar(double(area.count) / double(scale), selected ? Theme::text : Theme::accent, Theme::fill, 6, 4, entry);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(bar);
    entry->setProperty("selected", selected);
    connect(entry, &QAbstractButton::clicked, this, [this, key = area.key] {
        FindingsRules::Filters next = m_filters;
        next.area = next.area == key ? std::nullopt : std::optional(key);
        clickFilters(std::move(next));
    });
    return entry;
}

std::size_t FindingsView::madeAreaRows() const
{
    return m_areas ? m_areas->madeCount() : 0;
}

QWidget* FindingsView::listCard()
{
    auto* card = new FindingsCard;
    card->setObjectName(QStringLiteral("findings-list"));
    card->stack()->setSpacing(10);
    QWidget* title = findingsCardTitle(tr("Findings"), std::nullopt, card);
    m_listNote = findingsCardNote(*title);
    card->stack()->addWidget(title);
    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("findings.search"));
    m_search->setPlaceholderText(tr("Search findings"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(200);
    m_search->setFont(Theme::font(12.5));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        FindingsRules::Filters next = m_filters;
        next.query = text.toStdString();
        setFilters(std::move(next));
    });
    m_filterBar = new FindingsFilterBar(*m_search, [this](const FindingsEdit& edit) { clickEdited(edit); }, m_narrow, card);
    card->stack()->addWidget(m_filterBar);
    card->stack()->addWidget(statusLine(card));
    m_emptyText = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), card);
    m_emptyText->setObjectName(QStringLiteral("findings.emptyText"));
    card->stack()->addWidget(m_emptyText);
    m_list = new FindingsListView(card);
    m_list->setObjectName(QStringLiteral("findings.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows are as tall as their wrapped text: a new width lays them out again.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // By the pixel, so the list keeps its exact place when a new summary brings rows above it.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->setMinimumHeight(findingRowHeight * 6);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QWidget::customContextMenuRequested, this, &FindingsView::rowMenu);
    card->stack()->addWidget(m_list, 1);
    return card;
}

void FindingsView::bindFilterBar()
{
    m_filterBar->bind(m_filters);
    if (m_search->text().toStdString() != m_filters.query)
        m_search->setText(ReviewParts::qt(m_filters.query));
}

// The status line: how many rows the filters let through and a link that lifts them, then links
// that pick the shown rows (or let them go, all picked) and that clear the picks.
QWidget* FindingsView::statusLine(QWidget* parent)
{
    m_statusLine = new QWidget(parent);
    m_statusLine->setObjectName(QStringLiteral("findings.statusLine"));
    QBoxLayout* line = ReviewParts::row(m_statusLine, 8);
    const auto link = [&](const QString& title, const QString& name, auto action) {
        auto* made = new ReviewParts::CardButton(title, std::nullopt, {Theme::accent, findingsNoFill, std::nullopt, Theme::font(11.5), 20, 0, 0, 0}, m_statusLine);
        made->setObjectName(name);
        connect(made, &QAbstractButton::clicked, this, action);
        line->addWidget(made);
        return made;
    };
    m_shownCount = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11.5), m_statusLine);
    m_shownCount->setObjectName(QStringLiteral("findings.shownCount"));
    line->addWidget(m_shownCount);
    m_clearFilters = link(tr("Clear filters"), QStringLiteral("findings.clearFilters"), [this] { clickFilters({}); });
    line->addStretch(1);
    m_selectShown = link(QString(), QStringLiteral("findings.selectShown"), [this] {
        if (!allShownPicked()) {
            selectAll(m_shown);
            return;
        }
        std::set<std::string> next = m_picks.keys();
        for (const std::size_t index : m_shown)
            next.erase(m_keys[index]);
        m_picks.set(std::move(next));
    });
    m_clearSelection = link(tr("Clear selection"), QStringLiteral("findings.clearSelection"), [this] { m_picks.set({}); });
    return m_statusLine;
}

bool FindingsView::allShownPicked() const
{
    return std::ranges::all_of(m_shown, [&](std::size_t index) { return m_picks.contains(m_keys[index]); });
}

void FindingsView::fillStatusLine()
{
    if (!m_statusLine)
        return;
    const bool active = m_filters.active();
    m_statusLine->setVisible(active || !m_shown.empty() || !m_picks.empty());
    m_shownCount->setText(ReviewParts::qt(FindingsRules::shownCount(m_shown.size())));
    m_shownCount->setVisible(active);
    m_clearFilters->setVisible(active);
    m_selectShown->setText(allShownPicked() ? tr("Deselect shown") : tr("Select all shown"));
    m_selectShown->setVisible(!m_shown.empty());
    m_clearSelection->setVisible(!m_picks.empty());
}

void FindingsView::rowMenu(const QPoint& at)
{
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    const std::size_t recentIndex = m_model->recentIndex(index.row());
    const Row row = m_summary.findings->recent[recentIndex];
    QMenu menu(this);
    menu.addAction(tr("Make a task from this finding"), this, [this, row, recentIndex] {
        std::set<std::string> next = m_picks.keys();
        next.erase(m_keys[recentIndex]);
        m_picks.set(std::move(next));
        m_state.startCompose(FindingsTask::goal({row}, m_state.tasks()), FindingsTask::title({row}), FindingsTask::body({row}));
    });
    menu.addAction(tr("Open ") + ReviewParts::qt(row.task), this, [this, task = row.task] { open(task); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
