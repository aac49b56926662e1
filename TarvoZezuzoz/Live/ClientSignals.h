#pragma once

// A view that follows some of the signed-in client's signals drops its connections to the client
// it followed before and connects to the one there is now, so a replaced client never reaches it.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <QMetaObject>
#include <QObject>

#include <initializer_list>
#include <vector>

using ClientSignal = void (ZezuzozClient::*)();

template <class Receiver, class Slot>
void followClientSignals(std::vector<QMetaObject::Connection>& connections, ZezuzozClient* client,
                         std::initializer_list<ClientSignal> followed, const Receiver* receiver, Slot slot)
{
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    connections.clear();
    if (!client)
        return;
    for (const ClientSignal signal : followed)
        connections.push_back(QObject::connect(client, signal, receiver, slot));
}
