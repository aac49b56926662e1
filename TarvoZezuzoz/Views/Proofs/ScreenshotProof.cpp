#include "ScreenshotProof.h"

#include "EvidenceView.h"
#include "ProofFetch.h"
#include "ProofLightboxView.h"
#include "ProofThumbnails.h"

#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace ProofImages {

namespace {

QString notAnImage()
{
    return QObject::tr("Not an image.");
}

QString tooLarge()
{
    return QObject::tr("The image is larger than %1 megapixels.").arg(maxPixels / 1'000'000);
}

} // namespace

Decoded decode(const QByteArray& bytes, std::optional<int> width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, notAnImage()};
    if (qint64(size.width()) * size.height() > maxPixels)
        return {{}, tooLarge()};
    // Never scaled up; a narrower thumbnail is decoded straight at its size.
    if (width && size.width() > *width)
        reader.setScaledSize(QSize(*width, std::max(1, static_cast<int>(qint64(size.height()) * *width / size.width()))));
    QImage image;
    if (!reader.read(&image))
        return {{}, notAnImage()};
    if (qint64(image.width()) * image.height() > maxPixels)
        return {{}, tooLarge()};
    return {image, {}};
}

} // namespace ProofImages

namespace {

// Thumbnails arriving one at a time would each lay their column out again, for every proof in it;
// those arriving within one interval are shown together, so the column is laid out once a batch.
class ArrivingThumbnails {
public:
    static constexpr int intervalMs = 40;

    static void show(QObject* shower, std::function<void()> show)
    {
        QTimer& timer = batchTimer();
        waiting().push_back({shower, std::move(show)});
        if (!timer.isActive())
            timer.start();
    }

private:
    struct Arrival {
        QPointer<QObject> shower;
        std::function<void()> show;
    };
    static std::vector<Arrival>& waiting()
    {
        static std::vector<Arrival> arrivals;
        return arrivals;
    }
    // Lives with the application; one made again starts with no arrivals left from the last.
    static QTimer& batchTimer()
    {
        static QPointer<QTimer> timer;
        if (!timer) {
            waiting().clear();
            timer = new QTimer(qApp);
            timer->setSingleShot(true);
            timer->setInterval(intervalMs);
            QObject::connect(timer, &QTimer::timeout, [] {
                for (const Arrival& arrival : std::exchange(waiting(), {}))
                    if (arrival.shower)
                        arrival.show();
            });
        }
        return *timer;
    }
};

} // namespace

// Where the screenshot stands: the loading line, or why it could not be loaded, until the thumbnail
// is in, then the thumbnail. One widget shown from the start holds both: showing a widget lays out
// every layout up to the window at once, so a picture shown as each arrived laid a column of
// arriving proofs out once per proof, where a changed size is laid out once a turn.
// It draws the thumbnail as it was decoded: turning each into a pixmap copied megabytes on the
// window's thread for every one that arrived.
class ThumbnailPicture final : public QLabel {
public:
    ThumbnailPicture(ProofLoading* loading, QWidget* parent) : QLabel(parent), m_loading(loading)
    {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(m_loading);
    }

    // `image` holds twice the pixels it is shown with, for sharp screens. It stays shared with the
    // kept thumbnail: setting its pixel ratio would copy it.
    void setImage(QImage image)
    {
        m_image = std::move(image);
        m_loading->hide();
        setCursor(Qt::PointingHandCursor);
        updateGeometry();
        update();
    }
    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return hasImage() ? m_image.size() / 2 : layout()->totalSizeHint(); }
    QSize minimumSizeHint() const override { return hasImage() ? sizeHint() : layout()->totalMinimumSize(); }
    bool hasHeightForWidth() const override { return !hasImage() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return hasImage() ? sizeHint().height() : layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hasImage())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(), sizeHint()), m_image);
    }

private:
    ProofLoading* m_loading;
    QImage m_image;
};

ScreenshotProof::ScreenshotProof(AppState& state, std::string caption, std::string path, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_caption(std::move(caption)),
      m_path(std::move(path)),
      m_loading(new ProofLoading(this)),
      m_picture(new ThumbnailPicture(m_loading, this)),
      m_openOutside(ProofFetch::openOutsideButton(state, m_path, QStringLiteral("screenshot.openOutside"), this))
{
    setObjectName(QStringLiteral("ScreenshotProof"));
    setMaximumWidth(widest);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_picture->setObjectName(QStringLiteral("screenshot.picture"));
    column->addWidget(m_picture);
    column->addWidget(m_openOutside, 0, Qt::AlignLeft);
    column->addWidget(new ProofCaption("photo", m_caption, this));
    connect(&m_state, &AppState::demoPosted, this, [this](const QString& name, const QVariant& object) {
        // The word "video" is for the recordings, which answer the same notice.
        if (name == QLatin1String(ProofLightboxView::demoOpen) && object.toString() != QLatin1String("video"))
            openFromDemo();
    });
    load();
}

// Any loaded screenshot answers the demo's open notice while no lightbox is open; each that finds
// none open starts opening, and the last to arrive is the one shown.
void ScreenshotProof::openFromDemo()
{
    if (!m_thumbnail.isNull() && !m_state.lightbox())
        openLightbox();
}

ScreenshotProof::~ScreenshotProof()
{
    m_fullCall.cancel();
}

void ScreenshotProof::load()
{
    const QString key = QString::fromStdString(m_path);
    if (const auto kept = ProofThumbnails::shared().kept(key))
        return showThumbnail(*kept);
    if (refused())
        return;
    auto fetch = [this](std::function<void(ProofThumbnails::Fetched)> handBack) {
        return ProofFetch::fetch(m_state, m_path, [handBack = std::move(handBack)](ZezuzozAttachments::Bytes bytes) {
            if (bytes)
                handBack({*bytes, {}});
            else
                handBack({std::nullopt, QString::fromStdString(ZezuzozAPI::describe(bytes.error()))});
        });
    };
    ProofThumbnails::shared().ask(key, ProofImages::thumbnailWidth, this, std::move(fetch), [this](const QImage& image, const QString& problem) {
        if (image.isNull())
            fail(problem);
        else
            ArrivingThumbnails::show(this, [this, image] { showThumbnail(image); });
    });
}

bool ScreenshotProof::refused()
{
    const auto refusal = ProofFetch::refusal(m_state, m_path);
    if (refusal) {
        fail(refusal->text);
        m_openOutside->setVisible(refusal->web);
    }
    return refusal.has_value();
}

void ScreenshotProof::fetch(std::function<void(const QByteArray&)> then, HTTPCall& call)
{
    if (refused())
        return;
    QPointer<ScreenshotProof> self(this);
    call = ProofFetch::fetch(m_state, m_path, [self, then = std::move(then)](ZezuzozAttachments::Bytes bytes) {
        if (!self)
            return;
        if (bytes)
            then(*bytes);
        else
            self->fail(QString::fromStdString(ZezuzozAPI::describe(bytes.error())));
    });
}

void ScreenshotProof::showThumbnail(const QImage& image)
{
    m_thumbnail = image;
    m_failure.reset();
    const int shownWidth = std::min(widest, image.width());
    m_picture->setImage(image.scaledToWidth(shownWidth * 2, Qt::SmoothTransformation));
    m_picture->setToolTip(tr("View larger"));
    emit settled();
}

// An image once shown wins over any later failure: opening it large fails silently.
void ScreenshotProof::fail(const QString& problem)
{
    if (!m_thumbnail.isNull()) {
        emit settled();
        return;
    }
    m_failure = problem;
    m_loading->setFailed(problem);
    emit settled();
}

void ScreenshotProof::openLightbox()
{
    if (m_thumbnail.isNull())
        return;
    QPointer<ScreenshotProof> self(this);
    fetch([self](const QByteArray& bytes) {
        if (!self)
            return;
        auto* watcher = new QFutureWatcher<ProofImages::Decoded>(self);
        QObject::connect(watcher, &QFutureWatcher<ProofImages::Decoded>::finished, self, [self, watcher] {
            watcher->deleteLater();
            const ProofImages::Decoded decoded = watcher->result();
            // A picture that fails to decode whole keeps the thumbnail on the page; the lightbox stays shut.
            if (!decoded.image.isNull())
                self->m_state.showLightbox(ProofLightbox{ProofLightbox::Image{decoded.image, self->m_caption, self->m_path}});
        });
        watcher->setFuture(runInBackground(ProofImages::decode, bytes, std::optional<int>()));
    }, m_fullCall);
}

void ScreenshotProof::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_picture->hasImage() && m_picture->geometry().contains(event->position().toPoint()))
        openLightbox();
    QWidget::mouseReleaseEvent(event);
}
