#pragma once

// A recording proof: the stored file fetched from the signed-in factory (only a factory
// attachment, with a size cap, and the fetch stopped when the view goes), kept in the app's
// private cache folder, read for its length, shape and first frame, and shown as that poster with
// a play mark and the length. A click plays it in place; the corner button opens it in the lightbox
// where it stands. Leaving the screen stops playback and shows the poster again.

#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>

#include <TarvoKit/Client/HTTPTransport.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class ProofLoading;
class QAbstractButton;
class QMediaPlayer;
class VideoSurface;

namespace VideoProofParts {
class Picture;
struct Probed;
} // namespace VideoProofParts

class VideoProof final : public QWidget {
    Q_OBJECT

public:
    enum class Phase { loading, failed, ready, playing };
    static constexpr auto demoPlay = "VideoProof.demoPlay";

    VideoProof(AppState& state, std::string caption, std::string path, QWidget* parent = nullptr);
    ~VideoProof() override;

    Phase phase() const;
    const std::optional<QString>& failure() const { return m_failure; }
    // The kept copy; empty until the recording is ready.
    const QString& file() const { return m_file; }
    const std::optional<QImage>& poster() const { return m_poster; }
    const std::optional<VideoRules::Size>& natural() const { return m_natural; }
    const std::optional<std::string>& duration() const { return m_duration; }
    // Where playback in place stands, in seconds; 0 without a player.
    double position() const;
    bool playing() const;

    // Plays in place, once ready.
    void play();
    // Opens the recording in the lightbox at the place playback reached, paused here.
    void expand();

signals:
    // The load ended, ready or failed.
    void settled();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void keep(const QByteArray& bytes);
    void probed(const VideoProofParts::Probed& probed, const QString& file);
    void fail(const QString& problem);
    void stop();
    void showPhase();

    AppState& m_state;
    std::string m_caption;
    std::string m_path;
    HTTPCall m_call;
    QString m_file;
    std::optional<QImage> m_poster;
    std::optional<VideoRules::Size> m_natural;
    std::optional<std::string> m_duration;
    std::optional<QString> m_failure;
    ProofLoading* m_loading;
    VideoProofParts::Picture* m_picture;
    QAbstractButton* m_openOutside;
    QMediaPlayer* m_player = nullptr;
    VideoSurface* m_video = nullptr;
};
