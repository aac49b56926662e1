#pragma once

// A row that takes a left click anywhere on it, its gaps included; buttons inside it keep their
// own clicks. It shows the pointing hand.

#include <QWidget>

#include <functional>

class QMouseEvent;

class ClickableRow final : public QWidget {
    Q_OBJECT

public:
    ClickableRow(std::function<void()> clicked, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_clicked;
};
