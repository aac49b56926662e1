#pragma once

// The area panel's grid: its rows are made only as they come within a screen of the view, and
// placed by hand in one or two columns 24 apart, 12 between rows, so a period with thousands of
// folders makes only the rows a person can scroll to soon.

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class FindingsAreaGrid final : public QWidget {
public:
    using MakeRow = std::function<QWidget*(std::size_t index, QWidget* parent)>;

    explicit FindingsAreaGrid(QWidget* parent);

    // Lets go of every row and starts over with `count` rows from `make`.
    void reset(std::size_t count, int columns, MakeRow make);
    // Makes the rows within a screen of what shows of the grid.
    void makeExposed();
    std::size_t madeCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int rowGap = 12;
    static constexpr int columnGap = 24;

    QWidget* rowAt(std::size_t index);
    void placeRow(std::size_t index, QWidget* row) const;
    void place() const;

    std::vector<QWidget*> m_rows;
    int m_columns = 1;
    int m_rowHeight = 0;
    MakeRow m_make;
};
