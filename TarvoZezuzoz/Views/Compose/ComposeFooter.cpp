#include <TarvoZezuzoz/Views/Compose/ComposeFooter.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/Compose/ComposeButton.h>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int footerSpacing = 10;
// Between the line's own row and the buttons': both rows fit the footer's height, so the footer
// never grows and the page above it never moves.
constexpr int rowSpacing = 4;

} // namespace

ComposeFooter::ComposeFooter(int sidePadding, int height, QWidget* parent)
    : QWidget(parent), m_side(sidePadding), m_lineRow(new QHBoxLayout), m_row(new QHBoxLayout)
{
    setFixedHeight(height);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(sidePadding, 0, sidePadding, 0);
    rows->setSpacing(rowSpacing);
    rows->addStretch(1);
    for (QHBoxLayout* row : {m_lineRow, m_row}) {
        row->setSpacing(footerSpacing);
        rows->addLayout(row);
    }
    rows->addStretch(1);
}

void ComposeFooter::addLeading(QWidget* widget)
{
    m_leading.push_back(widget);
    m_row->addWidget(widget);
}

void ComposeFooter::setLine(QWidget* symbol, QWidget* text)
{
    m_line = {symbol, text};
    m_row->addWidget(symbol);
    m_row->addWidget(text, 1);
}

void ComposeFooter::addButton(ComposeButton* button, bool mayCompact)
{
    m_buttons.push_back(button);
    if (mayCompact)
        m_compactable.push_back(button);
    m_row->addWidget(button);
}

int ComposeFooter::widthOf(const std::vector<QWidget*>& widgets)
{
    int width = 0;
    for (const QWidget* widget : widgets) {
        // A line that gives way and a compact button still ask for their whole width here.
        if (const auto* label = qobject_cast<const ThemedLabel*>(widget))
            width += QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
        else if (const auto* button = qobject_cast<const ComposeButton*>(widget))
            width += button->wholeWidth();
        else
            width += widget->sizeHint().width();
    }
    return width + footerSpacing * std::max(0, int(widgets.size()) - 1);
}

void ComposeFooter::place(QBoxLayout& row, int at)
{
    for (QWidget* widget : m_line) {
        widget->setParent(this);
        row.insertWidget(at++, widget, widget == m_line.back() ? 1 : 0);
        widget->show();
    }
}

void ComposeFooter::arrange(int width)
{
    const int room = width - 2 * m_side;
    std::vector<QWidget*> fixed = m_leading;
    fixed.insert(fixed.end(), m_buttons.begin(), m_buttons.end());
    const int rowWithoutLine = widthOf(fixed);
    const bool stacked = !m_line.empty() && rowWithoutLine + footerSpacing + widthOf(m_line) > room;
    if (stacked != m_stacked) {
        m_stacked = stacked;
        if (stacked)
            place(*m_lineRow, 0);
        else
            place(*m_row, int(m_leading.size()));
    }
    for (ComposeButton* button : m_compactable)
        button->setCompact(rowWithoutLine > room);
}

void ComposeFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}
