#include "FindingsAreaGrid.h"

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QAbstractScrollArea>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <utility>

FindingsAreaGrid::FindingsAreaGrid(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FindingsAreaGrid::reset(std::size_t count, int columns, MakeRow make)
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

void FindingsAreaGrid::makeExposed()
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

std::size_t FindingsAreaGrid::madeCount() const
{
    return std::size_t(std::ranges::count_if(m_rows, [](const QWidget* made) { return made != nullptr; }));
}

void FindingsAreaGrid::resizeEvent(QResizeEvent*)
{
    place();
    makeExposed();
}

// The grid may sit in more than one scrolling page (the explorer's own, and the screen's it is
// placed in): any of them bringing it into view makes its rows.
void FindingsAreaGrid::showEvent(QShowEvent*)
{
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &FindingsAreaGrid::makeExposed, Qt::UniqueConnection);
            connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FindingsAreaGrid::makeExposed, Qt::UniqueConnection);
        }
    makeExposed();
}

QWidget* FindingsAreaGrid::rowAt(std::size_t index)
{
    if (!m_rows[index]) {
        m_rows[index] = m_make(index, this);
        placeRow(index, m_rows[index]);
        m_rows[index]->show();
    }
    return m_rows[index];
}

void FindingsAreaGrid::placeRow(std::size_t index, QWidget* row) const
{
    const int columnWidth = std::max(10, (width() - columnGap * (m_columns - 1)) / m_columns);
    const int line = int(index) / m_columns;
    const int column = int(index) % m_columns;
    row->setGeometry(column * (columnWidth + columnGap), line * (m_rowHeight + rowGap), columnWidth, m_rowHeight);
}

void FindingsAreaGrid::place() const
{
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index])
            placeRow(index, m_rows[index]);
}
