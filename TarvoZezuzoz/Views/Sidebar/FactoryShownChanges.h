#pragma once

// What a view of the signed-in factory itself redraws on: the factory (server, token,
// organisation, display name), the saved list, the connection, the member, the GitHub status and
// the factory's icon.

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <functional>
#include <utility>

// A follower owned by `parent` that runs `refresh` once after any burst of those changes.
inline ClientFollow* followFactoryShown(const ZezuzozRecords& factory, std::function<void()> refresh, QObject* parent)
{
    auto* follower = new ClientFollow(factory,
        {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::savedFactoriesChanged, &ZezuzozRecords::statusChanged,
            &ZezuzozRecords::meChanged, &ZezuzozRecords::githubStatusChanged},
        std::move(refresh), parent);
    QObject::connect(&factory.factoryIcon(), &ZezuzozIcon::iconChanged, follower, &ClientFollow::schedule);
    return follower;
}
