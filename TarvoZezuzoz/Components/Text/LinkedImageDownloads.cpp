#include <TarvoZezuzoz/Components/Text/LinkedImageDownloads.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr const char* downloadStoppedAtLimit = "downloadStoppedAtLimit";

QString downloadTooLarge(qint64 maxBytes)
{
    return QStringLiteral("It's over %1 MB.").arg(maxBytes / (1024 * 1024));
}

}  // namespace

LinkedImageDownloads& LinkedImageDownloads::shared()
{
    static LinkedImageDownloads* downloads = new LinkedImageDownloads(qApp);
    return *downloads;
}

LinkedImageDownloads::LinkedImageDownloads(QObject* parent) : QObject(parent) {}

void LinkedImageDownloads::fetch(const QUrl& address, qint64 maxBytes, QObject* context, std::function<void(Result)> done)
{
    if (address.scheme() != QLatin1String("https")) {
        done(QStringLiteral("Can't show this image."));
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(int(std::chrono::milliseconds(transferTimeout).count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    // Each download has a connection of its own that goes with it (or with its context), so nothing of
    // the network stack outlives the pictures that asked for it, the application included.
    auto* network = new QNetworkAccessManager(context ? context : this);
    // Redirects may go on, but never from https to a plainer address.
    network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    // A download that announces or grows beyond the limit is stopped at once.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received <= maxBytes && total <= maxBytes)
            return;
        reply->setProperty(downloadStoppedAtLimit, true);
        reply->abort();
    });
    QPointer<QObject> guard(context);
    connect(reply, &QNetworkReply::finished, network, [network, reply, maxBytes, guard, done = std::move(done)] {
        network->deleteLater();
        if (guard)
            done(resultOf(reply, maxBytes));
    });
}

LinkedImageDownloads::Result LinkedImageDownloads::resultOf(QNetworkReply* reply, qint64 maxBytes)
{
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > maxBytes || reply->bytesAvailable() > maxBytes)
        return downloadTooLarge(maxBytes);
    if (reply->property(downloadStoppedAtLimit).toBool())
        return downloadTooLarge(maxBytes);
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("The server answered %1.").arg(status);
    return reply->readAll();
}
