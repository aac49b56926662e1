#pragma once

// Reads a kept recording once for what its proof shows before it plays: its length, its shape
// (the first frame's size, turned upright), and that first frame as a poster, decoded no larger
// than the poster box. A part that cannot be read stays unknown; a recording that gives nothing
// within the deadline ends with what it gave.

#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace VideoProofParts {

struct Probed {
    std::optional<double> seconds;
    std::optional<VideoRules::Size> natural;
    std::optional<QImage> poster;
};

} // namespace VideoProofParts

class VideoProbe final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds deadline{10};

    // Starts reading `file`, a local path.
    VideoProbe(const QString& file, QObject* parent = nullptr);
    ~VideoProbe() override;

    struct Poster {
        VideoRules::Size natural;
        QImage image;
    };
    // A first frame's upright size and its picture no larger than the poster box; none for a frame
    // with no picture.
    static std::optional<Poster> posterOf(const QVideoFrame& frame);

signals:
    // Once, then the probe stops its player.
    void finished(const VideoProofParts::Probed& probed);

private:
    void frameArrived(const QVideoFrame& frame);
    void statusChanged();
    void finish();

    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QTimer m_deadline;
    VideoProofParts::Probed m_probed;
    bool m_loaded = false;
    bool m_done = false;
};
