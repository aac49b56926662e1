// The priority chip's code, tooltip and colour family for each value as it arrives.

#include <TarvoZezuzoz/Models/TaskParts/PriorityChipRules.h>

#include <gtest/gtest.h>

namespace {

using PriorityChipRules::Tone;

TEST(PriorityChipRules, CodeTooltipAndTonePerValue)
{
    struct ChipCase {
        const char* priority;
        const char* code;
        const char* tooltip;
        Tone tone;
    };
    const ChipCase cases[] = {
        {"p0", "P0", "P0: Do it right away", Tone::urgent},
        {"p1", "P1", "P1: Next", Tone::next},
        {"p2", "P2", "P2: Soon", Tone::neutral},
        {"p3", "P3", "P3: When there's room", Tone::neutral},
        {"p4", "P4", "P4: priority", Tone::neutral},
        {"high", "HIGH", "HIGH: priority", Tone::neutral},
        {"P1", "P1", "P1: priority", Tone::neutral},
        {"", "", ": priority", Tone::neutral},
    };
    for (const ChipCase& row : cases) {
        SCOPED_TRACE(row.priority);
        EXPECT_EQ(PriorityChipRules::code(row.priority), QString::fromUtf8(row.code));
        EXPECT_EQ(PriorityChipRules::tooltip(row.priority), QString::fromUtf8(row.tooltip));
        EXPECT_EQ(PriorityChipRules::tone(row.priority), row.tone);
    }
}

} // namespace
