#pragma once

// What a view of the signed-in factory itself redraws on: the factory (server, token,
// organisation, display name), the saved list, the connection, the member, the GitHub status and
// the factory's icon.

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/State/FactoryReader.h>

#include <vector>

inline const std::vector<ClientFollow::Signal> factoryShownChanges{&FactoryReader::factoryChanged, &FactoryReader::savedFactoriesChanged,
    &FactoryReader::statusChanged, &FactoryReader::meChanged,
    &FactoryReader::githubStatusChanged, &FactoryReader::factoryIconChanged};
