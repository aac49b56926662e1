// The shareable chip's text, hover help and click for the owner and for everyone else, shareable
// or not.

#include <TarvoZezuzoz/Models/Machines/ShareableChipRules.h>

#include <gtest/gtest.h>

namespace {

TEST(ShareableChipRules, TextTooltipAndClickPerOwnerAndFlag)
{
    struct ShareableChipCase {
        const char* name;
        ShareableChipRules::Facts facts;
        const char* text;
        const char* tooltip;
        std::optional<bool> clicked;
    };
    const ShareableChipCase cases[] = {
        {"mine, shareable", {true, true, "Linnea"}, "Shareable",
         "Can run in teammates' team slots. Click to keep it on your machines.", false},
        {"mine, kept", {false, true, "Linnea"}, "Your machines", "Only runs on your machines. Click to let it use team slots.", true},
        {"teammate's, shareable", {true, false, "Oskar"}, "Shareable", "Oskar lets this run in team slots.", std::nullopt},
        {"teammate's, kept", {false, false, "Oskar"}, "Oskar's machines", "Oskar keeps this on their own machines.", std::nullopt},
    };
    for (const ShareableChipCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShareableChipRules::text(row.facts), row.text);
        EXPECT_EQ(ShareableChipRules::tooltip(row.facts), row.tooltip);
        EXPECT_EQ(ShareableChipRules::clicked(row.facts), row.clicked);
    }
}

} // namespace
