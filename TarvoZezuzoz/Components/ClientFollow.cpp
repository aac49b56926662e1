#include "ClientFollow.h"

#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

ClientFollow::ClientFollow(std::function<void()> refresh, QObject* parent) : QObject(parent), m_refresh(*this, std::move(refresh)) {}

ClientFollow::ClientFollow(const ZezuzozRecords& records, const std::vector<Signal>& changes, std::function<void()> refresh, QObject* parent)
    : ClientFollow(std::move(refresh), parent)
{
    follow(records, changes);
}

void ClientFollow::follow(const ZezuzozRecords& records, const std::vector<Signal>& changes)
{
    for (const Signal signal : changes)
        connect(&records, signal, this, &ClientFollow::schedule);
}
