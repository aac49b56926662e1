#include <TarvoZezuzoz/Live/QtHTTPTransport.h>

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Set on a reply that the caller aborted, so that its cancellation is not read as a timeout.
constexpr const char* abortedByCaller = "tarvoAbortedByCaller";

HTTPTransport::Answer answerOf(QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply.readAll();
    // An HTTP answer counts whatever its status; only a transfer without one is a transport failure.
    if (status.isValid())
        return HTTPResponse{status.toInt(), body.toStdString()};
    if (reply.error() == QNetworkReply::NoError)
        return HTTPResponse{0, body.toStdString()};
    TransportError::Code code = QtHTTPTransport::errorCode(reply.error());
    if (reply.error() == QNetworkReply::OperationCanceledError && !reply.property(abortedByCaller).toBool())
        code = TransportError::Code::timedOut;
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
    out.setTransferTimeout(static_cast<int>(request.timeout.count()));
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
    return [reply = QPointer<QNetworkReply>(reply)] {
        if (!reply)
            return;
        reply->setProperty(abortedByCaller, true);
        reply->abort();
    };
}
