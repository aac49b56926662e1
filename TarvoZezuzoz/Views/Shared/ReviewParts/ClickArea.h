#pragma once

// A row whose whole rectangle takes the click; its content is laid out on it.

#include <QAbstractButton>

namespace ReviewParts {

class ClickArea final : public QAbstractButton {
public:
    explicit ClickArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ReviewParts
