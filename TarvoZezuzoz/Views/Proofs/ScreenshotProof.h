#pragma once

// A screenshot proof: the stored image fetched from the signed-in factory with its token (only a
// factory attachment is fetched; any other address is offered as a link the person may open),
// decoded off the GUI thread into a thumbnail no wider than it needs, and opened full-size in the
// lightbox on a click. Thumbnails are kept by address (`ProofThumbnails`), so a section made again
// shows them at once.
// Leaving the view cancels its fetch; a cancelled fetch is no failure.

#include <TarvoKit/Client/HTTPTransport.h>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class AppState;
class ProofLoading;
class QAbstractButton;
class ThumbnailPicture;

namespace ProofImages {

// The largest picture decoded, in pixels: more would take hundreds of megabytes.
inline constexpr qint64 maxPixels = 40'000'000;
// A thumbnail is at most this wide in pixels and never wider than the image.
inline constexpr int thumbnailWidth = 1440;

struct Decoded {
    QImage image;
    // Why nothing could be decoded.
    QString problem;
};
// Decodes with the image's orientation applied; with `width`, scaled to at most that wide before
// decoding. A picture of more than `maxPixels` is refused before any pixel is decoded.
Decoded decode(const QByteArray& bytes, std::optional<int> width);

} // namespace ProofImages

class ScreenshotProof final : public QWidget {
    Q_OBJECT

public:
    static constexpr int widest = 720;

    ScreenshotProof(AppState& state, std::string caption, std::string path, QWidget* parent = nullptr);
    ~ScreenshotProof() override;

    const QImage& thumbnail() const { return m_thumbnail; }
    const std::optional<QString>& failure() const { return m_failure; }
    // Opens the whole picture in the lightbox, once decoded.
    void openLightbox();

signals:
    // A load or an opening ended, whether it showed something or not.
    void settled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load();
    void openFromDemo();
    // Says why the file cannot be fetched, when it cannot.
    bool refused();
    void fetch(std::function<void(const QByteArray&)> then, HTTPCall& call);
    void showThumbnail(const QImage& image);
    void fail(const QString& problem);

    AppState& m_state;
    std::string m_caption;
    std::string m_path;
    HTTPCall m_fullCall;
    QImage m_thumbnail;
    std::optional<QString> m_failure;
    ProofLoading* m_loading;
    ThumbnailPicture* m_picture;
    QAbstractButton* m_openOutside;
};
