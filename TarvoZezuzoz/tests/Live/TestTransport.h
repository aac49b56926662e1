#pragma once

// An HTTP transport over Qt Network for the tests, talking to the fake factory on loopback.

#include <TarvoKit/Client/HTTPTransport.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace livetest {

class TestTransport final : public HTTPTransport {
public:
    using HTTPTransport::HTTPTransport;

protected:
    std::function<void()> start(const HTTPRequest& request, Finish finish) override
    {
        QNetworkRequest network(QUrl(QString::fromStdString(request.url)));
        for (const auto& [name, value] : request.headers)
            network.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
        network.setTransferTimeout(static_cast<int>(request.timeout.count()));
        QNetworkReply* reply = m_network.sendCustomRequest(network, QByteArray::fromStdString(request.method),
                                                           QByteArray::fromStdString(request.body));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid())
                return finish(TransportError{TransportError::Code::cannotConnect, reply->errorString().toStdString()});
            finish(HTTPResponse{status.toInt(), reply->readAll().toStdString()});
        });
        QPointer<QNetworkReply> guard(reply);
        return [guard] {
            if (guard)
                guard->abort();
        };
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace livetest
