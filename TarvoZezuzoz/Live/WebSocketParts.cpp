#include <TarvoZezuzoz/Live/WebSocketParts.h>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <QUrl>

QNetworkRequest upgradeRequest(const HTTPRequest& request)
{
    QNetworkRequest network(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers)
        network.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    network.setTransferTimeout(static_cast<int>(request.timeout.count()));
    return network;
}

TransportError transportError(QAbstractSocket::SocketError error, const QString& text)
{
    using Code = TransportError::Code;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return {Code::cannotConnect, text.toStdString()};
    case QAbstractSocket::HostNotFoundError: return {Code::cannotFindHost, text.toStdString()};
    case QAbstractSocket::SocketTimeoutError: return {Code::timedOut, text.toStdString()};
    case QAbstractSocket::NetworkError: return {Code::notConnected, text.toStdString()};
    default: return {Code::connectionLost, text.toStdString()};
    }
}

std::optional<std::string> httpAddress(const std::string& websocket)
{
    const auto parsed = boost::urls::parse_absolute_uri(websocket);
    if (!parsed)
        return std::nullopt;
    boost::urls::url url(*parsed);
    url.set_scheme(url.scheme() == "wss" ? "https" : "http");
    return std::string(url.buffer());
}
