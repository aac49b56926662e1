#pragma once

// A row of widgets side by side at their own widths from the leading edge, each centred vertically.
// When the row is narrower than they are together, the widest give way first, each down to one
// common width and never below its least width, so a short text in the row stays whole while a
// longer one beside it can still be cut. A box layout would take the same amount from each.

#include <QLayout>
#include <QList>

#include <vector>

class WidestFirstRow final : public QLayout {
public:
    explicit WidestFirstRow(QWidget* parent = nullptr);
    ~WidestFirstRow() override;

    // The widths items of these natural and least widths take in `room`: their natural widths
    // while they fit, else the widest brought down to one common width, no item below its least.
    static std::vector<int> widths(const std::vector<int>& naturals, const std::vector<int>& least, int room);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The spacing between items; none when no spacing was set.
    int gap() const;
    std::vector<QLayoutItem*> shownItems() const;
    QSize total(bool least) const;

    QList<QLayoutItem*> m_items;
};
