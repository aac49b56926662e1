#pragma once

// The pieces the machines screen builds alike whether or not a factory is signed in: the centred
// scroll column, the header, the row of figure pills, the card grid and the quiet header button.

#include <TarvoZezuzoz/Models/Machines/StatPill.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractButton>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;
class ThemedLabel;

namespace MachinesScreenParts {

inline constexpr int columnMaximumWidth = 1160;
inline constexpr int verticalPadding = 30;
inline constexpr int sectionSpacing = 22;
inline constexpr int explainerMaximumWidth = 760;
inline constexpr int mostColumns = 2;

// Takes every item out of the layout and deletes it with its widget.
void clearLayout(QLayout& layout);

// A quiet control on the neutral fill with an inner border: a symbol, then its title.
class PlainButton final : public QAbstractButton {
public:
    PlainButton(const QString& title, Symbol symbol, ThemeColor symbolColor, double fontSize, int height, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    ThemeColor m_symbolColor;
    QFont m_font;
    int m_height;
};

// A scroll view owned by `owner` that holds `column` centred: the column takes the width up to its
// maximum, and the rest falls evenly to both sides.
QScrollArea* makeCentredScroll(QWidget* owner, QWidget* column, const QString& name);

// The layout of the column of `owner`'s sections, the column named `prefix`.column.
QVBoxLayout* makeColumn(QWidget* owner, const QString& prefix);

// "Machines" at the start of the title row over the wrapping explainer; the caller fills the rest
// of the title row.
struct Header {
    QWidget* widget = nullptr;
    QHBoxLayout* titleRow = nullptr;
    ThemedLabel* explainer = nullptr;
};
Header makeHeader(const QString& prefix, const QString& explainerName, QWidget* parent);

// The empty row of figure pills, named `prefix`.stats.
QWidget* makeStatsRow(const QString& prefix, QWidget* parent);
// One pill, its dot in `dot`, named `prefix`.stat.<label>.
void addStatPill(QWidget& stats, const QString& prefix, const std::string& value, const std::string& label, ThemeColor dot);
// Keeps the pills at the leading edge.
void endStats(QWidget& stats);
// The row shows one pill per figure, each dot in the colour of its tone.
template <class Tone, class ColorOf>
void showStats(QWidget& stats, const QString& prefix, const std::vector<StatPillOf<Tone>>& pills, ColorOf colorOf)
{
    clearLayout(*stats.layout());
    for (const StatPillOf<Tone>& pill : pills)
        addStatPill(stats, prefix, pill.value, pill.label, colorOf(pill.tone));
    endStats(stats);
}

// The layout of the empty card grid, the grid named `prefix`.grid.
QGridLayout* makeCardGrid(const QString& prefix, QWidget* parent);
// Cards share the grid's width evenly over `columns` columns.
void setCardColumns(QGridLayout& grid, int columns);

// The widget at the leading edge, no wider than its maximum. A row asks a wrapping text for its
// height at the width it gets, where a column would ask at the column's whole width.
QHBoxLayout* leadingRow(QWidget* widget);

} // namespace MachinesScreenParts
