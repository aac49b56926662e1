#include "ProofLightboxView.h"

#include "EvidenceView.h"
#include "ProofFetch.h"
#include "ProofVideoFiles.h"
#include "ScreenshotProof.h"
#include "VideoSurface.h"

#include <TarvoZezuzoz/Components/DiscCloseButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/DecimalText.h>
#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Spring.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QAbstractButton>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

using namespace SymbolLiterals;

namespace {

// The caption bar lies under the proof, this far below it, the two centred together.
constexpr int barHeight = 28;
constexpr int barGap = 12;
constexpr ThemeColor onDark{Rgba::white(0.92), Rgba::white(0.92)};

QString shortcutText(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

QPalette whiteText(QPalette palette)
{
    palette.setColor(QPalette::ButtonText, QColor(255, 255, 255, 217));
    return palette;
}

QToolButton* barButton(Symbol symbol, const QString& help, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(Icons::icon(symbol, QColor(255, 255, 255, 235), 16));
    button->setToolTip(help);
    button->setFixedSize(22, 22);
    return button;
}

// A faint white capsule behind controls that belong together on the dark bar.
class BarCapsule final : public QWidget {
public:
    explicit BarCapsule(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.10F));
        const QRectF shape(rect());
        painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    }
};


} // namespace

ZoomableProofImage::ZoomableProofImage(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
{
    setObjectName(QStringLiteral("lightbox.image"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ZoomableProofImage::show(LightboxZoom::View view, LightboxZoom::Size fitted)
{
    m_view = view;
    m_fitted = fitted;
    followCursor();
    update();
}

// Only the part of the zoomed image that shows is drawn, from the matching part of the source:
// a large screenshot costs what the window shows, not what the image holds.
void ZoomableProofImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || m_fitted.width <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_view.zoom < 3);
    const double shownWidth = m_fitted.width * m_view.zoom;
    const double shownHeight = m_fitted.height * m_view.zoom;
    const QRectF target(width() / 2.0 - shownWidth / 2 + m_view.pan.width, height() / 2.0 - shownHeight / 2 + m_view.pan.height, shownWidth,
                        shownHeight);
    const QRectF visible = target.intersected(QRectF(rect()));
    if (visible.isEmpty())
        return;
    const double scaleX = m_image.width() / shownWidth;
    const double scaleY = m_image.height() / shownHeight;
    const QRectF source((visible.left() - target.left()) * scaleX, (visible.top() - target.top()) * scaleY, visible.width() * scaleX,
                        visible.height() * scaleY);
    painter.drawImage(visible, m_image, source);
}

LightboxZoom::Size ZoomableProofImage::fromCentre(QPointF point) const
{
    return {point.x() - width() / 2.0, point.y() - height() / 2.0};
}

void ZoomableProofImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_view.zoom > 1) {
        m_dragStart = event->position();
        m_dragFrom = m_view.pan;
        followCursor();
    }
}

void ZoomableProofImage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return;
    const QPointF moved = event->position() - *m_dragStart;
    emit panAsked({m_dragFrom.width + moved.x(), m_dragFrom.height + moved.y()});
}

void ZoomableProofImage::mouseReleaseEvent(QMouseEvent*)
{
    m_dragStart.reset();
    followCursor();
}

void ZoomableProofImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit zoomSprungTo(m_view.zoom > 1 ? 1 : 2, fromCentre(event->position()));
}

namespace {

std::string pairText(LightboxZoom::Size pair)
{
    return "(" + decimalText(pair.width) + ", " + decimalText(pair.height) + ")";
}

} // namespace

std::string ZoomableProofImage::zoomLine(double zoom, LightboxZoom::Size anchor)
{
    return "Ctrl-scroll zooms from " + decimalText(zoom) + " about " + pairText(anchor);
}

std::string ZoomableProofImage::panLine(LightboxZoom::Size pan, double zoom)
{
    return "scroll pans from " + pairText(pan) + " at zoom " + decimalText(zoom);
}

// Ctrl and the wheel zoom about the pointer, or about the centre when the pointer is off the image;
// a plain wheel pans while zoomed and otherwise passes on. A wheel's notch (an angle of 120) zooms
// by e^0.1, a touchpad's pixels by e^0.01 each.
void ZoomableProofImage::scrolled(QWheelEvent* event, LightboxZoom::Size anchor)
{
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    if (event->modifiers() & Qt::ControlModifier) {
        const double k = precise ? 0.01 : 0.1;
        if (m_report)
            m_report(zoomLine(m_view.zoom, anchor));
        emit zoomAsked(m_view.zoom * std::exp(k * delta.y()), anchor);
        event->accept();
        return;
    }
    if (m_view.zoom > 1) {
        const double m = precise ? 1 : 10;
        if (m_report)
            m_report(panLine(m_view.pan, m_view.zoom));
        emit panAsked({m_view.pan.width + m * delta.x(), m_view.pan.height + m * delta.y()});
        event->accept();
        return;
    }
    event->ignore();
}

void ZoomableProofImage::wheelEvent(QWheelEvent* event)
{
    scrolled(event, fromCentre(event->position()));
}

// A touchpad pinch zooms about where it began, from the zoom it began at: each step of the gesture
// adds to the magnification since then.
bool ZoomableProofImage::event(QEvent* event)
{
    if (event->type() != QEvent::NativeGesture)
        return QWidget::event(event);
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
    case Qt::EndNativeGesture: m_pinch.reset(); break;
    case Qt::ZoomNativeGesture:
        if (!m_pinch)
            m_pinch = Pinch{fromCentre(gesture->position()), m_view.zoom, 1};
        m_pinch->magnification *= 1 + gesture->value();
        emit zoomAsked(m_pinch->zoom * m_pinch->magnification, m_pinch->anchor);
        break;
    default: return QWidget::event(event);
    }
    event->accept();
    return true;
}

void ZoomableProofImage::followCursor()
{
    if (m_view.zoom > 1)
        setCursor(m_dragStart ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        unsetCursor();
}

ProofLightboxView::ProofLightboxView(AppState& state, QImage image, std::string caption, QWidget* parent)
    : ProofLightboxView(state, ProofLightbox{ProofLightbox::Image{std::move(image), std::move(caption), std::nullopt}}, parent)
{
}

ProofLightboxView::ProofLightboxView(AppState& state, ProofLightbox lightbox, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_lightbox(std::move(lightbox)),
      m_bar(new QWidget(this)),
      m_percent(new QToolButton(m_bar)),
      m_waiting(new QWidget(this)),
      m_loading(new ProofLoading(m_waiting)),
      m_retry(new QPushButton(tr("Try Again"), m_waiting))
{
    setObjectName(QStringLiteral("ProofLightboxView"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(480, 320);
    const auto* image = std::get_if<ProofLightbox::Image>(&m_lightbox.proof);
    const auto* video = std::get_if<ProofLightbox::Video>(&m_lightbox.proof);
    const std::string caption = image ? image->caption : (video ? video->caption : std::string());
    buildBar(video ? "video"_symbol : "photo"_symbol, QString::fromStdString(caption));
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == QLatin1String(demoZoom) && object.typeId() == QMetaType::QStringList)
            demoZoomStep(object.toStringList());
    });
    buildWaiting();
    // A click on the bar or the proof stays there; one on the backdrop around them closes.
    for (QWidget* part : std::initializer_list<QWidget*>{m_bar, m_waiting})
        part->setAttribute(Qt::WA_NoMousePropagation);
    if (image && !image->image.isNull())
        setImage(image->image);
    else if (image)
        fetchImage();
    else if (video)
        startVideo(*video);
    apply(m_view);
}

// The caption bar under the proof: its kind and caption, the zoom controls, the open button when
// the proof has a file of its own, and Close.
void ProofLightboxView::buildBar(Symbol kind, const QString& caption)
{
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(margin, 0, margin, 0);
    bar->setSpacing(10);
    bar->addWidget(new SymbolView(kind, onDark, 13, m_bar));
    auto* title = ThemedLabel::elided(caption, onDark, Theme::font(12), m_bar, QStringLiteral("lightbox.caption"));
    title->setTextFormat(Qt::PlainText);
    bar->addWidget(title, 1);
    m_zoomOut = barButton("minus"_symbol, tr("Zoom Out (%1)").arg(shortcutText(Qt::CTRL | Qt::Key_Minus)),
        QStringLiteral("lightbox.zoomOut"), m_bar);
    m_percent->setObjectName(QStringLiteral("lightbox.percent"));
    m_percent->setToolTip(tr("Fit (%1)").arg(shortcutText(Qt::CTRL | Qt::Key_0)));
    m_percent->setAutoRaise(true);
    m_percent->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_percent->setFont(Theme::font(12, QFont::Medium));
    m_percent->setMinimumWidth(42);
    m_percent->setPalette(whiteText(m_percent->palette()));
    m_zoomIn = barButton("plus"_symbol, tr("Zoom In (%1)").arg(shortcutText(Qt::CTRL | Qt::Key_Equal)),
        QStringLiteral("lightbox.zoomIn"), m_bar);
    auto* close = new DiscCloseButton(m_bar);
    close->setObjectName(QStringLiteral("lightbox.close"));
    close->setToolTip(tr("Close (Esc)"));
    bar->addWidget(buildZoomControls());
    if (QToolButton* outside = buildOpenButton())
        bar->addWidget(outside);
    bar->addWidget(close);
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { zoomTo(LightboxZoom::zoomStep(m_view.zoom, false, maxZoom()), {}); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { zoomTo(LightboxZoom::zoomStep(m_view.zoom, true, maxZoom()), {}); });
    connect(m_percent, &QToolButton::clicked, this, [this] { zoomTo(1, {}); });
    connect(close, &QAbstractButton::clicked, this, [this] { m_state.closeLightbox(); });
}

// Zoom out, the percent (which fits) and zoom in, together on their capsule.
QWidget* ProofLightboxView::buildZoomControls()
{
    m_zoomControls = new BarCapsule(m_bar);
    m_zoomControls->setObjectName(QStringLiteral("lightbox.zoomControls"));
    auto* zoom = new QHBoxLayout(m_zoomControls);
    zoom->setContentsMargins(4, 0, 4, 0);
    zoom->setSpacing(2);
    for (QWidget* part : std::initializer_list<QWidget*>{m_zoomOut, m_percent, m_zoomIn}) {
        part->setParent(m_zoomControls);
        zoom->addWidget(part);
    }
    return m_zoomControls;
}

// The button that hands the proof's file to the desktop; none when it has no file of its own.
QToolButton* ProofLightboxView::buildOpenButton()
{
    const std::optional<QString> title = openTitle();
    if (!title)
        return nullptr;
    auto* outside = new QToolButton(m_bar);
    outside->setObjectName(QStringLiteral("lightbox.open"));
    outside->setText(*title);
    outside->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outside->setAutoRaise(true);
    outside->setFont(Theme::font(12));
    outside->setPalette(whiteText(outside->palette()));
    connect(outside, &QToolButton::clicked, this, &ProofLightboxView::openExternally);
    return outside;
}

// What shows while there is neither an image nor a recording: the loading or failure line and,
// after a failure, Try Again.
void ProofLightboxView::buildWaiting()
{
    auto* waiting = new QVBoxLayout(m_waiting);
    waiting->setContentsMargins(24, 12, 24, 12);
    waiting->addWidget(m_loading);
    m_retry->setObjectName(QStringLiteral("lightbox.retry"));
    m_retry->hide();
    waiting->addWidget(m_retry, 0, Qt::AlignLeft);
    m_waiting->setObjectName(QStringLiteral("lightbox.waiting"));
    m_waiting->setAutoFillBackground(true);
    m_waiting->setPalette(Theme::palette(Scheme::dark));
    connect(m_retry, &QAbstractButton::clicked, this, &ProofLightboxView::retry);
}

ProofLightboxView::~ProofLightboxView()
{
    m_call.cancel();
    if (m_player)
        m_player->stop();
}

void ProofLightboxView::setImage(const QImage& image)
{
    m_picture = new ZoomableProofImage(image, this);
    m_picture->setAttribute(Qt::WA_NoMousePropagation);
    connect(m_picture, &ZoomableProofImage::zoomAsked, this, &ProofLightboxView::zoomTo);
    connect(m_picture, &ZoomableProofImage::zoomSprungTo, this, &ProofLightboxView::springTo);
    connect(m_picture, &ZoomableProofImage::panAsked, this, &ProofLightboxView::panTo);
    if (m_state.script().host())
        m_picture->setReport([](const std::string& line) {
            std::printf("headless: %s\n", line.c_str());
            std::fflush(stdout);
        });
    m_waiting->hide();
    m_picture->setVisible(true);
    m_view = {};
    apply(LightboxZoom::refitted(m_view, fittedSize(), room()));
}

// The image is fetched whole from its attachment and decoded off the GUI thread; a result that
// comes after the person asked again, or after the view went, is dropped.
void ProofLightboxView::fetchImage()
{
    const auto& image = std::get<ProofLightbox::Image>(m_lightbox.proof);
    m_loading->setFailed(std::nullopt);
    m_retry->hide();
    m_waiting->show();
    const std::string path = image.attachment.value_or(std::string());
    if (const auto refused = ProofFetch::refusal(m_state, path))
        return fail(refused->text);
    const std::uint64_t generation = ++m_generation;
    QPointer<ProofLightboxView> self(this);
    m_call = ProofFetch::fetch(m_state, path, [self, generation](ZezuzozAttachments::Bytes bytes) {
        if (!self || generation != self->m_generation)
            return;
        if (!bytes)
            return self->fail(QString::fromStdString(ZezuzozAPI::describe(bytes.error())));
        ProofImages::decodeInBackground(*self, *bytes, std::nullopt, [self, generation](const ProofImages::Decoded& decoded) {
            if (generation != self->m_generation)
                return;
            if (decoded.image.isNull())
                return self->fail(decoded.problem);
            self->setImage(decoded.image);
        });
    });
}

void ProofLightboxView::fail(const QString& problem)
{
    m_loading->setFailed(problem);
    m_retry->setVisible(std::holds_alternative<ProofLightbox::Image>(m_lightbox.proof));
    m_waiting->show();
    apply(m_view);
}

void ProofLightboxView::retry()
{
    if (std::holds_alternative<ProofLightbox::Image>(m_lightbox.proof) && !m_picture)
        fetchImage();
}

// Only a copy the app downloaded into its own folder plays: a remote address or any other file is
// never handed to the player.
void ProofLightboxView::startVideo(const ProofLightbox::Video& video)
{
    if (!keptRecording(video))
        return fail(tr("Only a recording this app downloaded plays here."));
    m_waiting->hide();
    m_player = new QMediaPlayer(this);
    // Recordings play with their sound; without an audio device they play silent.
    m_player->setAudioOutput(new QAudioOutput(m_player));
    m_video = new VideoSurface(this);
    m_video->setObjectName(QStringLiteral("lightbox.video"));
    m_video->setAttribute(Qt::WA_NoMousePropagation);
    m_player->setVideoSink(m_video->sink());
    connect(m_video, &VideoSurface::clicked, this, &ProofLightboxView::togglePlayback);
    const qint64 start = video.at > 0 ? qint64(std::llround(video.at * 1000)) : 0;
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this, start](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::LoadedMedia || m_player->playbackState() != QMediaPlayer::StoppedState)
            return;
        if (start > 0)
            m_player->setPosition(start);
        m_player->play();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& problem) { fail(problem); });
    m_player->setSource(video.url);
    m_video->show();
}

// What hands the proof's own file to an outside viewer: the recording's kept copy, or the image's
// stored attachment, from a signed-in factory; nothing else has a file of its own to hand over.
std::optional<QString> ProofLightboxView::openTitle() const
{
    if (!m_state.factory().isSignedIn())
        return std::nullopt;
    if (const auto* video = std::get_if<ProofLightbox::Video>(&m_lightbox.proof))
        return keptRecording(*video) ? std::optional(tr("Open in Video Player")) : std::nullopt;
    if (const auto* image = std::get_if<ProofLightbox::Image>(&m_lightbox.proof); image && image->attachment)
        return tr("Open in Image Viewer");
    return std::nullopt;
}

std::optional<QString> ProofLightboxView::keptRecording(const ProofLightbox::Video& video)
{
    if (!video.url.isLocalFile() || !ProofVideoFiles::isKept(ProofVideoFiles::folder(), video.url.toLocalFile()))
        return std::nullopt;
    return video.url.toLocalFile();
}

// The lightbox stays open. A recording pauses and only its kept copy is handed over, to the player
// only when its name says it is a recording of a kind players take, else shown in the file manager;
// an image's attachment goes through the client's own download and its list of kinds safe to open.
void ProofLightboxView::openExternally()
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isSignedIn())
        return;
    if (const auto* video = std::get_if<ProofLightbox::Video>(&m_lightbox.proof)) {
        if (m_player)
            m_player->pause();
        if (const std::optional<QString> file = keptRecording(*video))
            client.attachments().hand(*file, ZezuzozAttachments::recordingKinds());
        return;
    }
    if (const auto* image = std::get_if<ProofLightbox::Image>(&m_lightbox.proof); image && image->attachment)
        client.attachments().open(*image->attachment);
}

void ProofLightboxView::placeVideo()
{
    const auto& video = std::get<ProofLightbox::Video>(m_lightbox.proof);
    std::optional<VideoRules::Size> natural;
    if (video.size)
        natural = VideoRules::Size{video.size->width(), video.size->height()};
    std::optional<VideoRules::Size> poster;
    if (video.poster)
        poster = VideoRules::Size{double(video.poster->width()), double(video.poster->height())};
    const VideoRules::Size frame = VideoRules::lightboxFrame(natural, poster, room());
    m_video->setGeometry(stacked(QSize(int(frame.width), int(frame.height))));
}

void ProofLightboxView::togglePlayback()
{
    if (!m_player)
        return;
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

double ProofLightboxView::videoPosition() const
{
    return m_player ? double(m_player->position()) / 1000 : 0;
}

bool ProofLightboxView::videoPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

VideoSurface* ProofLightboxView::videoFrame() const
{
    return m_video;
}

QSize ProofLightboxView::sizeHint() const
{
    if (const QWidget* layer = parentWidget())
        return layer->size();
    return {960, 640};
}

LightboxZoom::Size ProofLightboxView::room() const
{
    return {std::max(0.0, double(width() - 2 * margin)), std::max(0.0, double(height() - 2 * margin - barGap - barHeight))};
}

LightboxZoom::Size ProofLightboxView::fittedSize() const
{
    if (!m_picture)
        return {};
    const QImage& image = m_picture->image();
    const double ratio = std::max(1.0, image.devicePixelRatio());
    return LightboxZoom::fitted({image.width() / ratio, image.height() / ratio}, room());
}

double ProofLightboxView::maxZoom() const
{
    if (!m_picture)
        return 1;
    return LightboxZoom::maxZoom(m_picture->image().width(), fittedSize().width);
}

namespace {

const QString zoomSpring = QStringLiteral("lightbox.zoomSpring");
constexpr Spring doubleClickSpring{0.25, 0.85};

} // namespace

void ProofLightboxView::zoomTo(double zoom, LightboxZoom::Size anchor)
{
    if (!m_picture)
        return;
    if (QVariantAnimation* spring = SpringAnimation::running(*this, zoomSpring))
        spring->stop();
    apply(LightboxZoom::zoomedTo(m_view, zoom, anchor, fittedSize(), room(), maxZoom()));
}

// The spring runs from the zoom and pan shown to those the request lands on, clamped as any
// request is; a swing past its end is drawn as it comes, and it rests exactly there.
void ProofLightboxView::springTo(double zoom, LightboxZoom::Size anchor)
{
    if (!m_picture)
        return;
    const LightboxZoom::View from = m_view;
    const LightboxZoom::View to = LightboxZoom::zoomedTo(m_view, zoom, anchor, fittedSize(), room(), maxZoom());
    SpringAnimation::replace(*this, zoomSpring, doubleClickSpring, [this, from, to](double position) {
        const auto between = [position](double start, double end) { return start + (end - start) * position; };
        apply(position >= 1 ? to
                            : LightboxZoom::View{between(from.zoom, to.zoom),
                                                 {between(from.pan.width, to.pan.width), between(from.pan.height, to.pan.height)}});
    });
}

void ProofLightboxView::panTo(LightboxZoom::Size pan)
{
    if (!m_picture)
        return;
    if (QVariantAnimation* spring = SpringAnimation::running(*this, zoomSpring))
        spring->stop();
    apply(LightboxZoom::pannedTo(m_view, pan, fittedSize(), room()));
}

void ProofLightboxView::apply(LightboxZoom::View view)
{
    m_view = view;
    m_percent->setText(QString::number(std::lround(m_view.zoom * 100)) + QLatin1Char('%'));
    // Only a shown image zooms: a recording, or an image still loading, has no zoom controls.
    m_zoomControls->setVisible(m_picture != nullptr);
    m_zoomOut->setEnabled(m_view.zoom > 1);
    m_zoomIn->setEnabled(m_view.zoom < maxZoom());
    if (m_picture) {
        const LightboxZoom::Size fitted = fittedSize();
        const LightboxZoom::Size shown = LightboxZoom::visible(fitted, room(), m_view.zoom);
        m_picture->setGeometry(stacked(QSize(int(std::ceil(shown.width)), int(std::ceil(shown.height)))));
        m_picture->show(m_view, fitted);
        return;
    }
    if (m_video && m_waiting->isHidden())
        return placeVideo();
    m_waiting->setGeometry(stacked(m_waiting->sizeHint().expandedTo(QSize(std::min(560, width() - 2 * margin), 0))));
}

QRect ProofLightboxView::stacked(QSize media)
{
    const int top = (height() - (media.height() + barGap + barHeight)) / 2;
    const QRect placed(QPoint((width() - media.width()) / 2, top), media);
    m_bar->setGeometry(0, top + media.height() + barGap, width(), barHeight);
    return placed;
}

// The backdrop: the workspace shows through it, darkened, over the view's whole rectangle.
void ProofLightboxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, backdropOpacity));
}

void ProofLightboxView::resizeEvent(QResizeEvent*)
{
    apply(LightboxZoom::refitted(m_view, fittedSize(), room()));
}

void ProofLightboxView::demoZoomStep(const QStringList& words)
{
    if (!m_picture)
        return;
    std::vector<std::string> step;
    for (const QString& word : words)
        step.push_back(word.toStdString());
    if (const std::optional<LightboxZoom::View> view = LightboxZoom::demoStep(m_view, step, fittedSize(), room(), maxZoom()))
        apply(*view);
}

// The wheel over the backdrop acts on the image as it does over it, zooming about the centre; the
// panes outside the lightbox scroll as ever.
void ProofLightboxView::wheelEvent(QWheelEvent* event)
{
    if (m_picture)
        m_picture->scrolled(event, {});
    else
        event->ignore();
}

void ProofLightboxView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_state.closeLightbox();
}

void ProofLightboxView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return m_state.closeLightbox();
    if (event->key() == Qt::Key_Space && m_player)
        return togglePlayback();
    if (!m_picture || !(event->modifiers() & Qt::ControlModifier))
        return QWidget::keyPressEvent(event);
    // Ctrl and "=" zooms in; with a keyboard that needs Shift for it, the key comes as "+".
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomTo(LightboxZoom::zoomStep(m_view.zoom, true, maxZoom()), {}); return;
    case Qt::Key_Minus: zoomTo(LightboxZoom::zoomStep(m_view.zoom, false, maxZoom()), {}); return;
    case Qt::Key_0: zoomTo(1, {}); return;
    default: QWidget::keyPressEvent(event);
    }
}
