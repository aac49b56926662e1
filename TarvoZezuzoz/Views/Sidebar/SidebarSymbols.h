#pragma once

// The sidebar's rules name their symbols as text; this finds each in the icon map.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <string_view>

namespace SidebarSymbols {

// The symbol of that name; a name the map lacks is logged and drawn as the information symbol.
Symbol of(std::string_view name);

} // namespace SidebarSymbols
