#include <TarvoZezuzoz/Platform/AvatarPhotos.h>

#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

AvatarPhotos::Decoded AvatarPhotos::decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("not a picture")};
    if (size.width() > maxSide || size.height() > maxSide)
        return {{}, QStringLiteral("the picture is too large")};
    QImage photo;
    if (!reader.read(&photo))
        return {{}, reader.errorString()};
    // Some formats tell one size and hold another.
    if (photo.width() > maxSide || photo.height() > maxSide)
        return {{}, QStringLiteral("the picture is too large")};
    return {photo, {}};
}

AvatarPhotos& AvatarPhotos::shared()
{
    static AvatarPhotos* photos = new AvatarPhotos(qApp);
    return *photos;
}

AvatarPhotos::AvatarPhotos(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // Redirects may go on, but never from https to a plainer address.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AvatarPhotos::~AvatarPhotos() = default;

bool AvatarPhotos::acceptable(const QUrl& address)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

std::optional<QImage> AvatarPhotos::kept(const QUrl& address) const
{
    const auto found = m_kept.constFind(address);
    if (found == m_kept.constEnd())
        return std::nullopt;
    return *found;
}

void AvatarPhotos::request(const QUrl& address, QObject* context, std::function<void(const QImage&)> ready)
{
    if (const std::optional<QImage> photo = kept(address)) {
        ready(*photo);
        return;
    }
    if (!m_fetching || !acceptable(address) || m_failed.contains(address))
        return;
    const bool fetching = m_waiting.contains(address);
    m_waiting[address].push_back(Waiter{context, std::move(ready)});
    if (!fetching)
        queue(address);
}

// Downloads start a moment later, all those asked for meanwhile together: a page asks for its
// people's photos as it is made, and starting the downloads (the process's first sets up the network
// stack) took milliseconds in the turn that made it, or, started in the next turn, in the span of
// its first paint, which comes a few milliseconds after. A photo takes far longer to come.
void AvatarPhotos::queue(const QUrl& address)
{
    m_queued.push_back(address);
    if (m_queued.size() == 1)
        QTimer::singleShot(fetchDelay, this, &AvatarPhotos::fetchQueued);
}

void AvatarPhotos::fetchQueued()
{
    for (const QUrl& address : std::exchange(m_queued, {}))
        fetch(address);
}

void AvatarPhotos::fetch(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(int(std::chrono::milliseconds(transferTimeout).count()));
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    QNetworkReply* reply = m_network->get(request);
    // A download that announces or grows beyond the limit is stopped at once.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, address, reply] { received(address, reply); });
}

void AvatarPhotos::received(const QUrl& address, QNetworkReply* reply)
{
    reply->deleteLater();
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > maxBytes || reply->bytesAvailable() > maxBytes) {
        fail(address, QStringLiteral("the photo is larger than the limit"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(address, reply->errorString());
        return;
    }
    const QByteArray bytes = reply->readAll();
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, address, watcher] {
        const Decoded result = watcher->result();
        watcher->deleteLater();
        decoded(address, result.photo, result.problem);
    });
    watcher->setFuture(runInBackground(decode, bytes));
}

void AvatarPhotos::decoded(const QUrl& address, const QImage& photo, const QString& problem)
{
    if (photo.isNull()) {
        fail(address, problem);
        return;
    }
    keep(address, photo);
    const std::vector<Waiter> waiters = m_waiting.take(address);
    for (const Waiter& waiter : waiters)
        if (waiter.context)
            waiter.ready(photo);
}

void AvatarPhotos::fail(const QUrl& address, const QString& reason)
{
    m_failed.insert(address);
    m_waiting.remove(address);
    emit failed(address, reason);
}

void AvatarPhotos::keep(const QUrl& address, const QImage& photo)
{
    m_kept.insert(address, photo);
    m_keptOrder.push_back(address);
    m_keptBytes += photo.sizeInBytes();
    // The oldest photos go first once the store is full; avatars showing them keep their copy.
    while (m_keptBytes > keptBytes && m_keptOrder.size() > 1) {
        const QUrl oldest = m_keptOrder.front();
        m_keptOrder.erase(m_keptOrder.begin());
        m_keptBytes -= m_kept.take(oldest).sizeInBytes();
    }
}
