#pragma once

// The endless turn of a spinner or a turning symbol: 0 to 360 degrees once a second, over and over.

#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

// The owner starts it while it can be seen and stops it when hidden.
QVariantAnimation* makeTurnAnimation(QObject* owner, std::function<void(double degrees)> turned);

// A widget's turn, kept by the widget: while on, its angle goes round and the widget is painted
// again, but only while the widget is shown; off, the angle rests at 0.
class ShownTurn final : public QObject {
public:
    explicit ShownTurn(QWidget& widget, bool on = false);

    void setOn(bool on);
    bool isTurning() const;
    double angle() const { return m_angle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_widget;
    QVariantAnimation* m_turn = nullptr;
    double m_angle = 0;
};
