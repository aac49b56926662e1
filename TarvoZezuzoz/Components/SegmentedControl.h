#pragma once

// The app's segmented picker: segments in a filled well, one chosen, the chosen one on a raised face
// in the text colour and the others muted, so the choice shows in either scheme. A segment is drawn
// in the scheme of the palette it inherits, so a bar that is always dark draws its picker dark.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

class QHBoxLayout;

class SegmentButton final : public QAbstractButton {
public:
    explicit SegmentButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

class SegmentedControl final : public QWidget {
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Adds a segment at the end; its clicks come through `group()` under `id`.
    SegmentButton* addSegment(const QString& text, int id);
    // Shows the segment of `id` as chosen.
    void choose(int id);
    QButtonGroup& group() { return *m_group; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
    QButtonGroup* m_group;
};
