#include <TarvoZezuzoz/Live/QtHTTPTransport.h>

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Set on a reply aborted because its request's timeout passed, so that its cancellation reads as a
// timeout.
constexpr const char* timedOutProperty = "tarvoTimedOut";
// Set on a reply aborted because its answer grew past the request's limit.
constexpr const char* tooLargeProperty = "tarvoTooLarge";

HTTPTransport::Answer answerOf(QNetworkReply& reply)
{
    if (const QVariant limit = reply.property(tooLargeProperty); limit.isValid())
        return TransportError::tooLarge(limit.toULongLong());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply.readAll();
    // An HTTP answer counts whatever its status; only a transfer without one is a transport failure.
    if (status.isValid())
        return HTTPResponse{status.toInt(), body.toStdString()};
    if (reply.error() == QNetworkReply::NoError)
        return HTTPResponse{0, body.toStdString()};
    const TransportError::Code code = reply.property(timedOutProperty).toBool() ? TransportError::Code::timedOut
                                                                                : QtHTTPTransport::errorCode(reply.error());
    return TransportError{code, reply.errorString().toStdString()};
}

}  // namespace

QtHTTPTransport::QtHTTPTransport(Executor& executor)
    : HTTPTransport(executor), m_manager(std::make_unique<QNetworkAccessManager>())
{
}

QtHTTPTransport::~QtHTTPTransport() = default;

TransportError::Code QtHTTPTransport::errorCode(QNetworkReply::NetworkError error)
{
    using Code = TransportError::Code;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return Code::cannotConnect;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return Code::connectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return Code::cannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return Code::timedOut;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Code::notConnected;
    default:
        return Code::other;
    }
}

QNetworkRequest QtHTTPTransport::networkRequest(const HTTPRequest& request)
{
    QNetworkRequest out(QUrl(QString::fromStdString(request.url), QUrl::StrictMode));
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // A credential must not follow a redirect to another host, where the rule on where it may travel
    // was never checked.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     request.header("Authorization") ? QNetworkRequest::SameOriginRedirectPolicy
                                                     : QNetworkRequest::NoLessSafeRedirectPolicy);
    return out;
}

std::function<void()> QtHTTPTransport::start(const HTTPRequest& request, Finish finish)
{
    QNetworkReply* reply = m_manager->sendCustomRequest(networkRequest(request),
                                                        QByteArray::fromStdString(request.method),
                                                        QByteArray::fromStdString(request.body));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish = std::move(finish)] {
        finish(answerOf(*reply));
        reply->deleteLater();
    });
    if (request.timeout.count() > 0)
        watchTimeout(*reply, request.timeout);
    if (request.maxBody > 0)
        watchSize(*reply, request.maxBody);
    return [reply = QPointer<QNetworkReply>(reply)] {
        if (reply)
            reply->abort();
    };
}

void QtHTTPTransport::watchTimeout(QNetworkReply& reply, std::chrono::milliseconds timeout)
{
    // The timeout counts from the last sign of progress, so a large transfer that keeps moving is
    // never cut off, while a server that goes silent is.
    auto* timer = new QTimer(&reply);
    timer->setSingleShot(true);
    timer->setInterval(timeout);
    auto restart = [timer] { timer->start(); };
    QObject::connect(&reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(&reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, &reply, [&reply] {
        reply.setProperty(timedOutProperty, true);
        reply.abort();
    });
    timer->start();
}

void QtHTTPTransport::watchSize(QNetworkReply& reply, std::uint64_t maxBody)
{
    // Stopped as soon as the announced or the received size passes the limit, before the rest
    // of a large answer is read into memory.
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply, maxBody](qint64 received, qint64 total) {
        if (std::max(received, total) <= static_cast<qint64>(maxBody) || reply.property(tooLargeProperty).isValid())
            return;
        reply.setProperty(tooLargeProperty, QVariant::fromValue<qulonglong>(maxBody));
        reply.abort();
    });
}
