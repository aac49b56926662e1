#pragma once

// The composer's footer row: what it leads with (discard, the set-aside note), the checklist line
// and the buttons, in one row while they fit. Narrower, the line takes a row of its own above the
// buttons, whole; narrower still, the buttons that may do so show their symbols alone, their titles
// in their tooltips, so no button is ever cut.

#include <QWidget>

#include <vector>

class ComposeButton;
class QBoxLayout;
class QHBoxLayout;

class ComposeFooter final : public QWidget {
public:
    ComposeFooter(int sidePadding, int height, QWidget* parent = nullptr);

    void addLeading(QWidget* widget);
    // The checklist line: its symbol and its text.
    void setLine(QWidget* symbol, QWidget* text);
    void addButton(ComposeButton* button, bool mayCompact);
    bool stacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    static int widthOf(const std::vector<QWidget*>& widgets);
    void place(QBoxLayout& row, int at);

    int m_side;
    QHBoxLayout* m_lineRow;
    QHBoxLayout* m_row;
    std::vector<QWidget*> m_leading;
    std::vector<QWidget*> m_line;
    std::vector<ComposeButton*> m_buttons;
    std::vector<ComposeButton*> m_compactable;
    bool m_stacked = false;
};
