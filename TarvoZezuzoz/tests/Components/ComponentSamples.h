#pragma once

// People and agents the component tests draw.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Palette.h>

inline Agent samplePerson(std::string name = "Ada Lovelace", bool mobile = false)
{
    return Agent{std::move(name), ColorPair::fromHex(0x7C5CE0, 0xA48BFA), true, std::nullopt, mobile};
}

inline Agent sampleAgent(std::string name = "Builder")
{
    return Agent{std::move(name), Palette::building, false};
}
