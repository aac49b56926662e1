#pragma once

// What the app's WebSockets share, the live connection's and each terminal's: the upgrade request
// made from a transport request, a socket's failure in the transport's terms, and the plain HTTP
// address that asks the factory why it refused an upgrade.

#include <TarvoKit/Client/HTTPTransport.h>

#include <QAbstractSocket>
#include <QNetworkRequest>
#include <QString>

#include <optional>
#include <string>

QNetworkRequest upgradeRequest(const HTTPRequest& request);
TransportError transportError(QAbstractSocket::SocketError error, const QString& text);
// None for an address that is not absolute.
std::optional<std::string> httpAddress(const std::string& websocket);
