#include "VideoProbe.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

VideoProbe::VideoProbe(const QString& file, QObject* parent)
    : QObject(parent), m_player(new QMediaPlayer(this)), m_sink(new QVideoSink(this))
{
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoProbe::frameArrived);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VideoProbe::statusChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            m_probed.seconds = double(ms) / 1000;
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, &VideoProbe::finish);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(deadline);
    connect(&m_deadline, &QTimer::timeout, this, &VideoProbe::finish);
    m_deadline.start();
    m_player->setSource(QUrl::fromLocalFile(file));
    // Playing (without sound) is what brings the first frame; it is paused as soon as it shows.
    m_player->play();
}

VideoProbe::~VideoProbe()
{
    m_player->stop();
}

void VideoProbe::frameArrived(const QVideoFrame& frame)
{
    if (m_done || m_probed.poster || !frame.isValid())
        return;
    m_player->pause();
    std::optional<Poster> poster = posterOf(frame);
    if (!poster)
        return finish();
    m_probed.natural = poster->natural;
    m_probed.poster = std::move(poster->image);
    if (m_loaded)
        finish();
}

// The frame's picture comes turned and mirrored as the recording says it is to be seen: turning
// it again would show a recording made on a turned device upside down.
std::optional<VideoProbe::Poster> VideoProbe::posterOf(const QVideoFrame& frame)
{
    QImage image = frame.toImage();
    if (image.isNull())
        return std::nullopt;
    const VideoRules::Size natural{double(image.width()), double(image.height())};
    const VideoRules::Size box = VideoRules::posterBox(natural);
    if (image.width() > box.width || image.height() > box.height)
        image = image.scaled(int(box.width), int(box.height), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Poster{natural, std::move(image)};
}

void VideoProbe::statusChanged()
{
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        m_loaded = true;
        if (m_probed.poster || !m_player->hasVideo())
            finish();
        return;
    case QMediaPlayer::EndOfMedia:
    case QMediaPlayer::InvalidMedia: finish(); return;
    default: return;
    }
}

void VideoProbe::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    m_player->stop();
    emit finished(m_probed);
}
