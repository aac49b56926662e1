#pragma once

// A screenshot or recording proof over the whole window, its caption bar under it; a click on the
// backdrop closes it. An image is fitted to the room, zoomed with the buttons, Ctrl and = - 0, Ctrl
// and the wheel (about the pointer), a pinch (about where it began) and a double-click (fit or 2×),
// and panned by dragging or scrolling while zoomed. The view keeps the zoom and pan and clamps
// every request; the image part only asks. A resize keeps the zoom and clamps the pan again. An
// image that is not decoded yet is fetched from its attachment, with a loading line, and a failure
// says why and offers to try again. A recording plays from where it was opened; only a copy the
// app downloaded into its own folder is handed to the player, or to an outside one.

#include <TarvoZezuzoz/Models/Proofs/LightboxZoom.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>

#include <TarvoKit/Client/HTTPTransport.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ProofLoading;
class ThemedLabel;
class QAbstractButton;
class QMediaPlayer;
class QToolButton;
class QWheelEvent;
struct Symbol;
class VideoSurface;

// Draws the image at the owner's zoom and pan and turns pointer input into requests.
class ZoomableProofImage final : public QWidget {
    Q_OBJECT

public:
    explicit ZoomableProofImage(QImage image, QWidget* parent = nullptr);

    void show(LightboxZoom::View view, LightboxZoom::Size fitted);
    const QImage& image() const { return m_image; }
    // A wheel turned over the image, or elsewhere over the lightbox with `anchor` its centre.
    void scrolled(QWheelEvent* event, LightboxZoom::Size anchor);
    // Where what the wheel does is written in a headless run, so a snapshot's log says what it did to
    // the zoom; none elsewhere.
    void setReport(std::function<void(const std::string&)> report) { m_report = std::move(report); }
    // The lines written before the wheel zooms and pans.
    static std::string zoomLine(double zoom, LightboxZoom::Size anchor);
    static std::string panLine(LightboxZoom::Size pan, double zoom);

signals:
    // A zoom about `anchor`, an offset from the centre, y downwards.
    void zoomAsked(double zoom, LightboxZoom::Size anchor);
    // The same along a spring, from the zoom shown now.
    void zoomSprungTo(double zoom, LightboxZoom::Size anchor);
    void panAsked(LightboxZoom::Size pan);

protected:
    bool event(QEvent* event) override;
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
    struct Pinch {
        LightboxZoom::Size anchor;
        double zoom = 1;
        double magnification = 1;
    };
    std::optional<Pinch> m_pinch;
    std::function<void(const std::string&)> m_report;
};

class ProofLightboxView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 48;
    static constexpr float backdropOpacity = 0.75F;
    // The scripted demo's notices: open a proof ("video", "image" or any word), and zoom or pan.
    static constexpr auto demoOpen = "ProofLightboxView.demoOpen";
    static constexpr auto demoZoom = "ProofLightboxView.demoZoom";

    // Shows an image or a recording; any other proof has a viewer of its own.
    ProofLightboxView(AppState& state, ProofLightbox lightbox, QWidget* parent = nullptr);
    ProofLightboxView(AppState& state, QImage image, std::string caption, QWidget* parent = nullptr);
    ~ProofLightboxView() override;

    const LightboxZoom::View& zoomView() const { return m_view; }
    LightboxZoom::Size room() const;
    LightboxZoom::Size fittedSize() const;
    // The image part, once the image is decoded.
    ZoomableProofImage& picture() const { return *m_picture; }
    bool hasPicture() const { return m_picture != nullptr; }
    // The loading or failure line, shown while there is neither an image nor a recording to show.
    const ProofLoading& loading() const { return *m_loading; }
    // Fetches the image again after a failure.
    void retry();
    // Where the recording's playback stands, in seconds, and whether it plays.
    double videoPosition() const;
    bool videoPlaying() const;
    // Pauses a playing recording, or plays a paused one (a click on it, or Space).
    void togglePlayback();
    // Where the recording's frames are drawn; none for an image.
    VideoSurface* videoFrame() const;
    void zoomTo(double zoom, LightboxZoom::Size anchor);
    // The zoom asked by a double-click, moving there along a spring; any other request takes over.
    void springTo(double zoom, LightboxZoom::Size anchor);
    void panTo(LightboxZoom::Size pan);
    // The whole of the layer it lies on.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildBar(Symbol kind, const QString& caption);
    QWidget* buildZoomControls();
    QToolButton* buildOpenButton();
    void buildWaiting();
    void demoZoomStep(const QStringList& words);
    void apply(LightboxZoom::View view);
    double maxZoom() const;
    void setImage(const QImage& image);
    void fetchImage();
    void fail(const QString& problem);
    void startVideo(const ProofLightbox::Video& video);
    // The open button's title, or none when the proof has no file of its own to hand over.
    std::optional<QString> openTitle() const;
    // The recording's copy, when it is one this app downloaded into its own folder.
    static std::optional<QString> keptRecording(const ProofLightbox::Video& video);
    void openExternally();
    void placeVideo();
    // Where the proof of this size goes, centred with the caption bar under it, which it places.
    QRect stacked(QSize media);

    AppState& m_state;
    ProofLightbox m_lightbox;
    LightboxZoom::View m_view;
    QWidget* m_bar;
    QToolButton* m_percent;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    // The zoom controls, together on their capsule.
    QWidget* m_zoomControls = nullptr;
    ZoomableProofImage* m_picture = nullptr;
    QWidget* m_waiting;
    ProofLoading* m_loading;
    QAbstractButton* m_retry;
    HTTPCall m_call;
    std::uint64_t m_generation = 0;
    QMediaPlayer* m_player = nullptr;
    VideoSurface* m_video = nullptr;
};
