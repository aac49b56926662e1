#include "MemoryTint.h"

ThemeColor memoryTint(MemoryRowRules::Tint tint)
{
    using Tint = MemoryRowRules::Tint;
    switch (tint) {
    case Tint::blue:
        return ThemeColor::hex(0x1C7ED6, 0x4DABF7);
    case Tint::green:
        return ThemeColor::hex(0x2F9E44, 0x51CF66);
    case Tint::orange:
        return ThemeColor::hex(0xE8590C, 0xFF922B);
    case Tint::purple:
        return ThemeColor::hex(0x7048E8, 0x9775FA);
    case Tint::grey:
        break;
    }
    return ThemeColor::hex(0x868E96, 0x909296);
}
