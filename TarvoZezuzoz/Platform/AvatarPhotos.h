#pragma once

// People's photos for their avatars, fetched once per address and kept for the run. Only https
// addresses are fetched, downloads stop at a size limit, and pictures are decoded off the GUI thread
// with a bound on their pixel size, so a slow or hostile server never stalls the window or fills
// memory. An address that failed is not asked again during the run; its avatar keeps its initials.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

class AvatarPhotos final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxBytes = 1024 * 1024;
    static constexpr int maxSide = 1024;
    // Decoded photos kept, in bytes of their pixels.
    static constexpr qint64 keptBytes = 32 * 1024 * 1024;
    static constexpr std::chrono::seconds transferTimeout{20};
    // From a photo first asked for to its download's start.
    static constexpr std::chrono::milliseconds fetchDelay{50};

    // The process's loader, made on first use on the GUI thread.
    static AvatarPhotos& shared();

    explicit AvatarPhotos(QObject* parent = nullptr);
    ~AvatarPhotos() override;

    // An https address with a host; nothing else is fetched.
    static bool acceptable(const QUrl& address);

    // A downloaded photo read into pixels, or the reason it cannot be shown. Its size is read
    // first, so a small file that unpacks into a huge picture is refused before its pixels exist.
    struct Decoded {
        QImage photo;
        QString problem;
    };
    static Decoded decode(const QByteArray& bytes);

    // Calls `ready` on the GUI thread with the photo: at once when it is kept already, else once it
    // has arrived; its download starts `fetchDelay` later. Never for an address that is refused, too large, not a picture, or failed before;
    // never after `context` is gone.
    void request(const QUrl& address, QObject* context, std::function<void(const QImage&)> ready);
    std::optional<QImage> kept(const QUrl& address) const;
    bool hasFailed(const QUrl& address) const { return m_failed.contains(address); }

    // Trust for the downloads; tests trust their own authority.
    void setTls(const QSslConfiguration& tls) { m_tls = tls; }
    // Off, nothing new is fetched (runs that must not reach the internet); kept photos still show.
    void setFetching(bool fetching) { m_fetching = fetching; }

signals:
    // An address gave no photo, with the reason, for logs and tests.
    void failed(const QUrl& address, const QString& reason);

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const QImage&)> ready;
    };

    void queue(const QUrl& address);
    void fetchQueued();
    void fetch(const QUrl& address);
    void received(const QUrl& address, QNetworkReply* reply);
    void decoded(const QUrl& address, const QImage& photo, const QString& problem);
    void fail(const QUrl& address, const QString& reason);
    void keep(const QUrl& address, const QImage& photo);

    QNetworkAccessManager* m_network;
    std::optional<QSslConfiguration> m_tls;
    QHash<QUrl, QImage> m_kept;
    std::vector<QUrl> m_keptOrder;
    qint64 m_keptBytes = 0;
    QHash<QUrl, std::vector<Waiter>> m_waiting;
    // Addresses whose download starts once `fetchDelay` is over.
    std::vector<QUrl> m_queued;
    QSet<QUrl> m_failed;
    bool m_fetching = true;
};
