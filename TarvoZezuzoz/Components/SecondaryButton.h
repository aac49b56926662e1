#pragma once

// The quiet bordered button beside a primary action: its title in the text colour on a neutral fill,
// outlined, 28 px high.

#include <QAbstractButton>

class SecondaryButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;
    static constexpr int sidePadding = 12;
    static constexpr int cornerRadius = 7;

    explicit SecondaryButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
