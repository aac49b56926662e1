#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

namespace statetest {
namespace {

struct AppearanceRow {
    const char* name;
    Appearance appearance;
    std::string stored;
    std::string toast;
    std::string icon;
};

class AppearanceChoice : public TaskActionFixture {};
class Appearances : public AppearanceChoice, public ::testing::WithParamInterface<AppearanceRow> {};

TEST_P(Appearances, AreStoredToldAndSaid)
{
    state().preferences().setAppearance(GetParam().appearance == Appearance::dark ? Appearance::light : Appearance::dark);
    std::vector<Appearance> told;
    QObject::connect(&state().preferences(), &Preferences::appearanceChanged, &state(), [&](Appearance now) { told.push_back(now); });
    state().preferences().setAppearance(GetParam().appearance);
    EXPECT_EQ(appDefaults().data("appearance"), GetParam().stored);
    EXPECT_EQ(state().preferences().appearance(), GetParam().appearance);
    EXPECT_EQ(state().preferences().appearanceSetting().value(), GetParam().appearance);
    EXPECT_EQ(told, std::vector<Appearance>{GetParam().appearance});
    EXPECT_EQ(toastText(), GetParam().toast);
    EXPECT_EQ(state().toast()->icon, GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(Themes, Appearances,
    ::testing::Values(AppearanceRow{"System", Appearance::system, "system", "Theme: System", "circle.lefthalf.filled"},
                      AppearanceRow{"Light", Appearance::light, "light", "Theme: Light", "sun.max"},
                      AppearanceRow{"Dark", Appearance::dark, "dark", "Theme: Dark", "moon"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AppearanceChoice, TheStoredChoiceIsReadAtStartAndAnUnknownOneIsSystem)
{
    appDefaults().setData("appearance", "dark");
    EXPECT_EQ(state().preferences().appearance(), Appearance::dark);
    launch({});
    appDefaults().setData("appearance", "Sepia");
    EXPECT_EQ(state().preferences().appearance(), Appearance::system);
}

TEST_F(AppearanceChoice, ChoosingTheSameAgainStillSaysSoButTellsNobody)
{
    state().preferences().setAppearance(Appearance::light);
    std::vector<Appearance> told;
    QObject::connect(&state().preferences(), &Preferences::appearanceChanged, &state(), [&](Appearance now) { told.push_back(now); });
    state().setToast(std::nullopt);
    state().preferences().setAppearance(Appearance::light);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(toastText(), "Theme: Light");
}

} // namespace
} // namespace statetest
