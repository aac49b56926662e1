#pragma once

// A screenshot proof: the stored image fetched from the signed-in factory with its token (only a
// factory attachment is fetched; any other address is offered as a link the person may open),
// decoded off the GUI thread into a thumbnail no wider than it needs, and opened full-size in the
// lightbox on a click. Thumbnails are kept by address (`ProofThumbnails`), so a section made again
// shows them at once.
// Leaving the view cancels its fetch; a cancelled fetch is no failure.
// It draws its loading line, its failure, its picture and its caption itself: a column of proofs
// made child widgets by the thousand, each polished, shown and laid out on the window's thread.

#include <TarvoKit/Client/HTTPTransport.h>

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class QAbstractButton;
class QVariantAnimation;
template <class T>
class QFutureWatcher;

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
// Decodes with the image's orientation applied; with `width`, scaled to at most that wide. A
// picture of more than `maxPixels` is refused before any pixel is decoded.
Decoded decode(const QByteArray& bytes, std::optional<int> width);

// Decodes `bytes` on the workers, as `decode` does, and hands the result to `done` on the window's
// thread while `owner` lives. The window's thread keeps the bytes until then, so they are freed by
// the thread that made them, in its own heap, not by a worker taking that heap's lock.
void decodeInBackground(QObject& owner, const QByteArray& bytes, std::optional<int> width, std::function<void(const Decoded&)> done);

// `image` scaled smoothly to `size` on the calling thread alone. Qt's own smooth scaling splits a
// large picture among Qt's global pool and waits for it; from the workers, that queued 200 pictures'
// pieces ahead of the window's own painting, which Qt splits there too, and each repaint waited
// milliseconds behind them.
QImage scaled(const QImage& image, QSize size);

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
    // Where the picture is drawn, empty until the thumbnail is in.
    QRect pictureArea() const;
    // The thumbnail scaled to the picture's device pixels, once made; until then the paint scales it.
    const QImage& shownCopy() const { return m_shownCopy; }
    bool isSpinning() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    // A load or an opening ended, whether it showed something or not.
    void settled();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where each row lies at a width: the status line or the picture, the open-outside button, the caption.
    struct Rows {
        QRect top;
        QRect button;
        QRect caption;
    };
    Rows rowsAt(int width) const;
    int topHeight(int width) const;
    QString lineText() const;
    QRect spinnerArea() const;
    QRect captionTextArea() const;
    bool loading() const { return m_thumbnail.isNull() && !m_failure; }
    void paintLine(QPainter& painter, const QRect& line);
    void paintPicture(QPainter& painter, const QRect& picture);
    void paintCaption(QPainter& painter, const QRect& caption);
    void turned(double degrees);
    void stopTurning();
    void makeShownCopy(QSize devicePixels);
    void placeButton();
    void describe();

    void load();
    // Whether the demo's open notice found this screenshot ready to open.
    bool openFromDemo();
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
    QFont m_lineFont;
    QFont m_captionFont;
    // Made only for a refused web address.
    QAbstractButton* m_openOutside = nullptr;
    // Runs only while the proof loads and its spinner is painted.
    QVariantAnimation* m_turn = nullptr;
    double m_angle = 0;
    QImage m_shownCopy;
    QFutureWatcher<QImage>* m_scaling = nullptr;
    // Text boxes measured once each: a proof's rows are asked for at every paint, every ask of its
    // size and every turn of its spinner, and measuring lays the text out.
    struct MeasuredBox {
        const QFont* font;
        QString text;
        std::optional<int> width;
        QRect box;
    };
    mutable std::vector<MeasuredBox> m_measured;
    QRect measuredBox(const QFont& font, const QString& text, std::optional<int> width) const;
};
