#pragma once

// A layout that places its items left to right and wraps them onto new lines, like words in a
// paragraph: rows of chips, answer options, the artifact picker. Its height follows from the width
// it gets, so a page that holds it grows a line when it narrows. Hidden items take no room.

#include <TarvoZezuzoz/Models/FlowGeometry.h>

#include <QLayout>

#include <optional>
#include <vector>

class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    // Gap between two items on one line.
    int spacing() const override;
    void setSpacing(int spacing) override;
    // Gap between two lines; none uses `spacing`.
    void setLineSpacing(std::optional<int> spacing);
    // Each line ends at the trailing edge instead of starting at the leading one.
    void setTrailing(bool trailing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    // The items that take room, with their measures.
    std::vector<QLayoutItem*> shownItems() const;
    static std::vector<FlowGeometry::Measure> measures(const std::vector<QLayoutItem*>& items);

    std::vector<QLayoutItem*> m_items;
    FlowGeometry m_geometry;
    // The last width asked about and its height, until the layout is invalidated.
    mutable std::optional<std::pair<int, int>> m_heightForWidth;
};
