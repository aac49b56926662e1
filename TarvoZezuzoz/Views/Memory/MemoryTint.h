#pragma once

// The colour of a memory kind's tint: the kind chip of a memory row, the kind word in a task's
// memories card.

#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

ThemeColor memoryTint(MemoryRowRules::Tint tint);
