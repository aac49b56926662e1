#include "VideoProof.h"

#include "EvidenceView.h"
#include "ProofFetch.h"
#include "ProofLightboxView.h"
#include "ProofLooks.h"
#include "ProofVideoFiles.h"
#include "VideoProbe.h"
#include "VideoSurface.h"

#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QHideEvent>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

using namespace SymbolLiterals;

namespace VideoProofParts {

constexpr double pictureCorner = 7;

// The recording's picture at its shape: the poster (or a dark fill) with the play mark and the
// length while it waits, the player over it while it plays, and the corner button that opens the
// lightbox.
class Picture final : public QWidget {
public:
    Picture(VideoProof& owner, QWidget* parent) : QWidget(parent), m_owner(owner), m_expand(new QToolButton(this))
    {
        setObjectName(QStringLiteral("video.picture"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr("Play"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_expand->setObjectName(QStringLiteral("video.expand"));
        m_expand->setToolTip(tr("View larger"));
        m_expand->setAutoRaise(true);
        m_expand->setFixedSize(22, 22);
        m_expand->setIcon(Icons::icon("arrow.up.left.and.arrow.down.right"_symbol, Qt::white, 10));
        Theme::setStyleSheet(*m_expand, QStringLiteral("QToolButton { background: rgba(0,0,0,140); border: none; border-radius: 11px; }"));
        connect(m_expand, &QToolButton::clicked, &owner, &VideoProof::expand);
    }

    void setLook(double aspect, double widest)
    {
        m_aspect = aspect;
        setMaximumWidth(int(std::lround(widest)));
        updateGeometry();
        update();
    }
    void setVideo(QWidget* video)
    {
        m_video = video;
        if (m_video) {
            m_video->setParent(this);
            m_video->setGeometry(rect());
            m_video->show();
            m_expand->raise();
        }
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::lround(width / m_aspect)); }
    QSize sizeHint() const override
    {
        const int width = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : 480;
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_expand->move(width() - 6 - m_expand->width(), 6);
        if (m_video)
            m_video->setGeometry(rect());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !m_video)
            m_owner.play();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), pictureCorner, pictureCorner);
        painter.setClipPath(clip);
        if (const auto& poster = m_owner.poster())
            painter.drawImage(QRectF(rect()), *poster);
        else
            painter.fillRect(rect(), QColor(0x1A, 0x1E, 0x27));
        if (!m_video)
            ProofLooks::paintPlayMark(painter, *this, m_owner.duration());
        ProofLooks::paintOutline(painter, *this, pictureCorner);
    }

private:
    VideoProof& m_owner;
    QToolButton* m_expand;
    QWidget* m_video = nullptr;
    double m_aspect = VideoRules::unknownAspect;
};

} // namespace VideoProofParts

VideoProof::VideoProof(AppState& state, std::string caption, std::string path, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_caption(std::move(caption)),
      m_path(std::move(path)),
      m_loading(new ProofLoading(this)),
      m_picture(new VideoProofParts::Picture(*this, this)),
      m_openOutside(ProofFetch::openOutsideButton(state, m_path, QStringLiteral("video.openOutside"), this))
{
    setObjectName(QStringLiteral("VideoProof"));
    setMaximumWidth(int(VideoRules::widest));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_loading);
    column->addWidget(m_openOutside, 0, Qt::AlignLeft);
    column->addWidget(m_picture);
    column->addWidget(new ProofCaption("video", m_caption, this));
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap& details) {
        if (name == QLatin1String(demoPlay) && phase() == Phase::ready)
            play();
        if (name == QLatin1String(ProofLightboxView::demoOpen) && !m_file.isEmpty() && !m_state.lightbox()
            && object.toString() != QLatin1String("image")) {
            DemoClaim::take(details);
            expand();
        }
    });
    showPhase();
    load();
}

VideoProof::~VideoProof()
{
    m_call.cancel();
}

VideoProof::Phase VideoProof::phase() const
{
    if (m_player)
        return Phase::playing;
    if (!m_file.isEmpty())
        return Phase::ready;
    return m_failure ? Phase::failed : Phase::loading;
}

double VideoProof::position() const
{
    return m_player ? double(m_player->position()) / 1000 : 0;
}

bool VideoProof::playing() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void VideoProof::load()
{
    if (const auto refused = ProofFetch::refusal(m_state, m_path)) {
        m_openOutside->setVisible(refused->web);
        return fail(refused->text);
    }
    QPointer<VideoProof> self(this);
    m_call = ProofFetch::fetch(m_state, m_path, [self](ZezuzozAttachments::Bytes bytes) {
        if (!self)
            return;
        if (bytes)
            self->keep(*bytes);
        else
            self->fail(QString::fromStdString(ZezuzozAPI::describe(bytes.error())));
    }, VideoRules::maxBytes);
}

void VideoProof::keep(const QByteArray& bytes)
{
    const auto link = ZezuzozAttachments::attachmentLink(m_path);
    const ProofVideoFiles::Kept kept = ProofVideoFiles::keep(ProofVideoFiles::folder(), link->id, link->name, bytes);
    if (kept.file.isEmpty())
        return fail(kept.problem);
    auto* probe = new VideoProbe(kept.file, this);
    connect(probe, &VideoProbe::finished, this, [this, probe, file = kept.file](const VideoProofParts::Probed& found) {
        probe->deleteLater();
        probed(found, file);
    });
}

void VideoProof::probed(const VideoProofParts::Probed& probed, const QString& file)
{
    if (probed.seconds)
        m_duration = VideoRules::clock(*probed.seconds);
    if (probed.natural)
        m_natural = probed.natural;
    if (probed.poster)
        m_poster = probed.poster;
    m_file = file;
    showPhase();
    emit settled();
}

void VideoProof::fail(const QString& problem)
{
    m_failure = problem;
    m_loading->setFailed(problem);
    showPhase();
    emit settled();
}

void VideoProof::showPhase()
{
    const bool shown = !m_file.isEmpty();
    m_loading->setVisible(!shown);
    m_picture->setVisible(shown);
    if (!shown)
        return;
    const std::optional<VideoRules::Size> posterSize =
        m_poster ? std::optional(VideoRules::Size{double(m_poster->width()), double(m_poster->height())}) : std::nullopt;
    m_picture->setLook(VideoRules::aspect(m_natural, posterSize), VideoRules::displayWidth(m_natural));
}

void VideoProof::play()
{
    if (m_file.isEmpty() || m_player)
        return;
    m_player = new QMediaPlayer(this);
    // Recordings play with their sound; without an audio device they play silent.
    m_player->setAudioOutput(new QAudioOutput(m_player));
    m_video = new VideoSurface;
    m_video->setObjectName(QStringLiteral("video.player"));
    m_player->setVideoSink(m_video->sink());
    connect(m_video, &VideoSurface::clicked, this, [this] {
        if (playing())
            m_player->pause();
        else
            m_player->play();
    });
    m_player->setSource(QUrl::fromLocalFile(m_file));
    m_picture->setVideo(m_video);
    m_player->play();
}

void VideoProof::expand()
{
    if (m_file.isEmpty())
        return;
    double at = 0;
    if (m_player) {
        m_player->pause();
        at = position();
    }
    std::optional<QSizeF> size;
    if (m_natural)
        size = QSizeF(m_natural->width, m_natural->height);
    m_state.showLightbox(ProofLightbox{ProofLightbox::Video{QUrl::fromLocalFile(m_file), m_poster, size, m_caption, std::isfinite(at) ? at : 0}});
}

void VideoProof::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->setVideoSink(nullptr);
    m_picture->setVideo(nullptr);
    delete m_video;
    m_video = nullptr;
    m_player->deleteLater();
    m_player = nullptr;
}

// Leaving the screen stops playback; minimising the window does not.
void VideoProof::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        stop();
    QWidget::hideEvent(event);
}
