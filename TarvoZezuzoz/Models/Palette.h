#pragma once

// The colour pairs the view models hand out; the theme draws them and owns every other colour.

#include <TarvoZezuzoz/Models/ColorPair.h>

namespace Palette {

inline constexpr ColorPair drafting = ColorPair::fromHex(0x8A909A, 0x8B919B);
inline constexpr ColorPair planning = ColorPair::fromHex(0x7C5CE0, 0xA48BFA);
inline constexpr ColorPair awaitingApproval = ColorPair::fromHex(0xC27C0E, 0xE9B04A);
inline constexpr ColorPair backlog = ColorPair::fromHex(0x5B6B86, 0x93A3BF);
inline constexpr ColorPair building = ColorPair::fromHex(0x2F6FEB, 0x6B9BF5);
inline constexpr ColorPair reviewing = ColorPair::fromHex(0x0E8FA3, 0x4CC4D6);
inline constexpr ColorPair merged = ColorPair::fromHex(0x14A866, 0x3DD68C);
inline constexpr ColorPair cancelled = ColorPair::fromHex(0xC8474B, 0xD9696C);
inline constexpr ColorPair closed = ColorPair::fromHex(0x6B7079, 0xA4AAB4);
inline constexpr ColorPair pendingMerge = ColorPair::fromHex(0x5E9A1E, 0x9BCF5A);
inline constexpr ColorPair textMuted = ColorPair::fromHex(0x6A707A, 0x9096A0);
inline constexpr ColorPair accent = ColorPair::fromHex(0xD24E26, 0xFF7A48);
// The theme's approving green, for toasts that confirm.
inline constexpr ColorPair approve = ColorPair::fromHex(0x1F883D, 0x2EA043);

} // namespace Palette
