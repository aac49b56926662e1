#pragma once

// The floating window a hover card opens in: a top-level tooltip window placed at its anchor, so
// no parent clips it, drawn in the anchor's scheme. It tells when the pointer enters or leaves it
// and when it is clicked; it can also close itself on a click anywhere outside it.

#include <QPointer>
#include <QWidget>

class HoverPopover final : public QWidget {
    Q_OBJECT

public:
    // Where the card hangs from its target: under it, or beside its trailing edge.
    enum class Side { below, trailing };
    static constexpr int gap = 6;

    HoverPopover(QWidget& anchor, QWidget* content);

    // Shows the card at `target`, a rectangle in the anchor's coordinates.
    void present(const QRect& target, Side side);
    void setClosesOnOutsideClick(bool closes);
    QWidget* content() const { return m_content; }
    // Where the card goes for `target`, on the screen.
    QPoint placement(const QRect& target, Side side) const;

signals:
    void pointerOnCard(bool onCard);
    void clicked();
    void closedFromOutside();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& m_anchor;
    QWidget* m_content;
    bool m_closesOnOutsideClick = false;
};
