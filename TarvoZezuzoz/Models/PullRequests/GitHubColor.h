#pragma once

// The four colours of a CI check's state, as the checks' own site shows them, and the colours of a
// pull request's state chip. Every view that colours a check by its state takes these.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/PullRequest.h>

namespace GitHubColor {

inline constexpr ColorPair passed = ColorPair::fromHex(0x1F883D, 0x3FB950);
inline constexpr ColorPair failed = ColorPair::fromHex(0xCF222E, 0xF85149);
inline constexpr ColorPair running = ColorPair::fromHex(0xBF8700, 0xD29922);
inline constexpr ColorPair queued = ColorPair::fromHex(0x8C959F, 0x6E7681);
// The branch pills' blue.
inline constexpr ColorPair branch = ColorPair::fromHex(0x0969DA, 0x4493F8);

constexpr ColorPair of(CICheck::Status status)
{
    switch (status) {
    case CICheck::Status::passed: return passed;
    case CICheck::Status::failed: return failed;
    case CICheck::Status::running: return running;
    case CICheck::Status::queued: return queued;
    }
    return queued;
}

constexpr ColorPair chip(PullRequest::State state)
{
    switch (state) {
    case PullRequest::State::draft: return ColorPair::fromHex(0x59636E, 0x656C76);
    case PullRequest::State::open: return ColorPair::fromHex(0x1F883D, 0x238636);
    case PullRequest::State::merged: return ColorPair::fromHex(0x8250DF, 0x8957E5);
    case PullRequest::State::closed: return ColorPair::fromHex(0xCF222E, 0xDA3633);
    }
    return ColorPair::fromHex(0x59636E, 0x656C76);
}

} // namespace GitHubColor
