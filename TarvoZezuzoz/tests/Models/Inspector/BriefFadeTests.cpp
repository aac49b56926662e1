// How much of a brief the peek shows, and when it fades and offers "Show all".

#include <TarvoZezuzoz/Models/Inspector/BriefFade.h>

#include <gtest/gtest.h>

namespace {

TEST(BriefFade, CapsAndFadesOnlyAboveTheThreshold)
{
    struct FadeCase {
        double natural;
        BriefFade::Look look;
    };
    const FadeCase cases[] = {
        {0, {0, 1, 1, false}},        {120, {120, 1, 1, false}},  {180, {180, 1, 1, false}},
        {180.5, {180, 1, 1, false}},  {181, {180, 1, 1, false}},  {181.5, {180, 0.7, 0, true}},
        {400, {180, 0.7, 0, true}},
    };
    for (const FadeCase& row : cases)
        EXPECT_EQ(BriefFade::look(row.natural), row.look) << row.natural;
}

} // namespace
