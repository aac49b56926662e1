#pragma once

// A screenshot proof over the whole window: the image fitted to the room, zoomed with the buttons,
// Ctrl and the wheel (about the pointer), a double-click (fit or 2×) and + - 0, and panned by
// dragging or scrolling while zoomed. The view keeps the zoom and pan and clamps every request;
// the image part only asks. A resize keeps the zoom and clamps the pan again.

#include <TarvoZezuzoz/Models/Proofs/LightboxZoom.h>

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class ThemedLabel;
class QAbstractButton;

// Draws the image at the owner's zoom and pan and turns pointer input into requests.
class ZoomableProofImage final : public QWidget {
    Q_OBJECT

public:
    explicit ZoomableProofImage(QImage image, QWidget* parent = nullptr);

    void show(LightboxZoom::View view, LightboxZoom::Size fitted);
    const QImage& image() const { return m_image; }

signals:
    // A zoom about `anchor`, an offset from the centre, y downwards.
    void zoomAsked(double zoom, LightboxZoom::Size anchor);
    void panAsked(LightboxZoom::Size pan);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    LightboxZoom::Size fromCentre(QPointF point) const;
    void followCursor();

    QImage m_image;
    LightboxZoom::View m_view;
    LightboxZoom::Size m_fitted;
    std::optional<QPointF> m_dragStart;
    LightboxZoom::Size m_dragFrom;
};

class ProofLightboxView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 48;

    ProofLightboxView(AppState& state, QImage image, std::string caption, QWidget* parent = nullptr);

    const LightboxZoom::View& zoomView() const { return m_view; }
    LightboxZoom::Size room() const;
    LightboxZoom::Size fittedSize() const;
    ZoomableProofImage& picture() const { return *m_picture; }
    void zoomTo(double zoom, LightboxZoom::Size anchor);
    void panTo(LightboxZoom::Size pan);
    // The whole of the layer it lies on, less the layer's margins.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply(LightboxZoom::View view);
    double maxZoom() const;

    AppState& m_state;
    LightboxZoom::View m_view;
    QWidget* m_bar;
    ThemedLabel* m_percent;
    ZoomableProofImage* m_picture;
};
