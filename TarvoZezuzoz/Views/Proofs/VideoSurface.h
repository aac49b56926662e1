#pragma once

// Where a playing recording's frames are drawn: the player hands each frame to the surface's sink,
// and the surface paints the latest one fitted into itself on black. A painted widget, rather than
// a native video window, draws in a grab of the window and under every platform plugin alike. A
// click on it asks to pause or go on.

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

class VideoSurface final : public QWidget {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);

    QVideoSink* sink() const { return m_sink; }
    // The latest frame drawn; null before the first.
    const QImage& frame() const { return m_frame; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void present(const QVideoFrame& frame);

    QVideoSink* m_sink;
    QImage m_frame;
};
