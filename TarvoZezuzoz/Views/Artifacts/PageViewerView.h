#pragma once

// One agent page over the whole window at a desktop, tablet or phone width, or the window's own,
// scaled down to fit and still sandboxed. The width chosen is remembered; the scripted demo may
// choose one by name. A click on the backdrop, the close button or Escape closes it.

#include <TarvoZezuzoz/Models/Artifacts/PageViewport.h>

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <string>

class AppState;
class QAbstractButton;
class SegmentedControl;
class SandboxedPage;
class ThemedLabel;

class PageViewerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* defaultsKey = "pageviewport";

    PageViewerView(AppState& state, std::string html, std::string caption, bool scripts, QWidget* parent = nullptr);

    PageViewport viewport() const { return m_viewport; }
    void setViewport(PageViewport viewport);
    PageViewports::Layout currentLayout() const;
    QString scaleText() const;
    SandboxedPage& page() const { return *m_page; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Frame;

    QWidget* toolbar(const std::string& caption, bool scripts);
    void place();
    static QRegion roundedRegion(const QRect& rect, double radius);

    AppState& m_state;
    PageViewport m_viewport;
    // While a switch of viewports runs: the viewport it came from and how far along the spring it is.
    PageViewport m_leftViewport;
    double m_switched = 1;
    QWidget* m_toolbar = nullptr;
    SegmentedControl* m_segments = nullptr;
    ThemedLabel* m_scale = nullptr;
    Frame* m_frame = nullptr;
    SandboxedPage* m_page = nullptr;
};

// The small "Open large" button laid over a page preview's top-trailing corner.
class ExpandPageButton final : public QWidget {
    Q_OBJECT

public:
    explicit ExpandPageButton(QWidget* parent = nullptr);
    // Keeps itself 8 points in from the top-trailing corner of its parent.
    void follow();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
