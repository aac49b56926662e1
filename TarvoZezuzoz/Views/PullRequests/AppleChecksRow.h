#pragma once

// A task's run of its checks on a Mac, as a boxed row: its state, what a machine needs, its line,
// and a log that unfolds each command's result and output. A new record keeps the fold.

#include <TarvoKit/Wire/Checks.h>

#include <QWidget>

class QAbstractButton;
class QVBoxLayout;
class ThemedLabel;

class AppleChecksRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int outputHeight = 180;

    explicit AppleChecksRow(const Wire::AppleChecks& apple, QWidget* parent = nullptr);

    void bind(const Wire::AppleChecks& apple);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QAbstractButton& logButton() const { return *m_logButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    Wire::AppleChecks m_apple;
    bool m_open = false;
    QWidget* m_header;
    QAbstractButton* m_logButton;
    QWidget* m_log;
};
