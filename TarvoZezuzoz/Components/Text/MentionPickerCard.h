#pragma once

// The floating card both pickers share: rows 30 high with 1 between them, inset 4, on a rounded
// card with a border and a soft shadow. Each row is one clickable rectangle, tinted when it is the
// highlighted one. The host decides the rows, the highlight and where the card sits.

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

class MentionPickerRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit MentionPickerRow(QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highlighted = false;
};

class MentionPickerCard : public QWidget {
    Q_OBJECT

public:
    // The card's height for that many rows.
    static constexpr int heightFor(int rows) { return 31 * rows - 1 + 8; }

    MentionPickerCard(int width, QWidget* parent = nullptr);
    ~MentionPickerCard() override;

    int rowCount() const { return int(m_rows.size()); }
    MentionPickerRow* row(int index) const { return m_rows.at(std::size_t(index)); }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int highlighted);

signals:
    void picked(int index);

protected:
    // A new row whose content the picker lays out inside it.
    MentionPickerRow* addRow();
    void finishRows();
    void paintEvent(QPaintEvent* event) override;

private:
    int m_width;
    int m_highlighted = 0;
    QVBoxLayout* m_column;
    std::vector<MentionPickerRow*> m_rows;
};
