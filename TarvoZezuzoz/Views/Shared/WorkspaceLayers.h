#pragma once

// The layers of the workspace that lie over its columns and its page: a panel floating over a dimmed
// scrim (the full sidebar and the task inspector in narrow windows), the stack of toasts, and the
// two full-window overlays, the command palette and the proof lightbox. Each is a child widget that
// follows its parent's size; none keeps state of its own beyond what it shows.

#include <TarvoZezuzoz/Platform/Spring.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <QPointer>
#include <QWidget>

#include <functional>

class Updater;

// A panel at one edge of its parent over a scrim of black at 12 %. A click on the scrim calls
// `dismiss`; the panel casts a shadow away from its edge.
class ScrimLayer final : public QWidget {
    Q_OBJECT

public:
    enum class Edge { leading, trailing };
    static constexpr double scrimOpacity = 0.12;

    ScrimLayer(Edge edge, QWidget* panel, std::function<void()> dismiss, QWidget* parent);

    QWidget* panel() const { return m_panel; }
    // The panel's width and how far from the leading edge the layer starts.
    void place(int panelWidth, int leadingInset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitParent();

    Edge m_edge;
    QWidget* m_panel;
    std::function<void()> m_dismiss;
    int m_panelWidth = 0;
    int m_leadingInset = 0;
};

// The app update's toast and the current toast, centred over the slab 66 pixels below the top, the
// update's first, each moved down below any control marked to be kept clear that it would cover. A new toast (a new id) replaces the old one with a fade rather than changing its
// text in place. Only the toasts themselves take the pointer; the rest of the layer lets it through.
class ToastStack final : public QWidget {
    Q_OBJECT

public:
    static constexpr int topInset = 66;
    static constexpr int spacing = 8;

    explicit ToastStack(QWidget* parent);

    // Shows this toast, or none, and the update toast while `updater` wants it; `leadingInset` is
    // the width the side columns take.
    void showToasts(const std::optional<Toast>& toast, Updater& updater, int leadingInset);
    QWidget* current() const { return m_current; }
    QWidget* update() const { return m_update; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitParent();
    QRect clearOfControls(QRect place) const;

    QPointer<QWidget> m_current;
    QPointer<QWidget> m_update;
    std::optional<QUuid> m_shown;
    int m_leadingInset = 0;
};

// A viewer filling the whole of its parent, fading in as it comes; Escape calls `close`. The viewer
// draws its own backdrop and takes the clicks on it, so no edge of the parent is left undimmed or
// deaf to a click that should close it.
class OverlayLayer final : public QWidget {
    Q_OBJECT

public:
    OverlayLayer(QWidget* view, std::function<void()> close, QWidget* parent);

    QWidget* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitParent();

    QWidget* m_view;
};

namespace WorkspaceMotion {
// Fades the widget in over `milliseconds`, or shows it at once while motion is reduced.
void fadeIn(QWidget& widget, int milliseconds);
// Brings a page in from the bottom edge of its parent along `spring` while it fades in.
void riseIn(QWidget& page, const Spring& spring);
// A picture of a page that is going sinks to the bottom edge of `host` while it fades out, over
// whatever takes the page's place; the page itself may go at once. Nothing while motion is reduced.
void sinkOut(QWidget& page, QWidget& host, const Spring& spring);
} // namespace WorkspaceMotion
