// The rules of an agent sign-in panel: the stage per state, the header's control, the outcome's text,
// which links may open, and the expiry line.

#include <TarvoZezuzoz/Models/Machines/AgentLoginRules.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace agentloginrulestest {

using namespace AgentLoginRules;

Wire::AgentLoginStatus statusOf(Wire::AgentLoginState state, std::optional<std::string> message = std::nullopt)
{
    return Wire::AgentLoginStatus{.agent = "codex", .state = std::move(state), .message = std::move(message)};
}

TEST(AgentLoginRules, StagesAndHeaderControls)
{
    const std::vector<std::tuple<Wire::AgentLoginState, Stage, bool>> rows{
        {Wire::AgentLoginState::starting, Stage::asking, true},
        {Wire::AgentLoginState::waiting, Stage::waiting, true},
        {Wire::AgentLoginState::done, Stage::done, false},
        {Wire::AgentLoginState::failed, Stage::failed, false},
        {Wire::AgentLoginState::cancelled, Stage::cancelled, false},
        {Wire::AgentLoginState::fromRaw("rebooting"), Stage::asking, false},
    };
    for (const auto& [state, expected, cancel] : rows) {
        EXPECT_EQ(stage(state), expected) << state.rawValue();
        EXPECT_EQ(offersCancel(state), cancel) << state.rawValue();
    }
}

TEST(AgentLoginRules, OutcomeTextsPreferTheMachinesMessage)
{
    const std::vector<std::pair<Wire::AgentLoginStatus, std::string>> rows{
        {statusOf(Wire::AgentLoginState::failed), "Sign-in didn't finish."},
        {statusOf(Wire::AgentLoginState::failed, "Token refused"), "Token refused"},
        {statusOf(Wire::AgentLoginState::cancelled), "Sign-in was cancelled."},
        {statusOf(Wire::AgentLoginState::cancelled, "Stopped on the machine"), "Stopped on the machine"},
        {statusOf(Wire::AgentLoginState::done), "Signed in"},
        {statusOf(Wire::AgentLoginState::starting), "Asking the machine for a code\u2026"},
        {statusOf(Wire::AgentLoginState::fromRaw("rebooting")), "Asking the machine for a code\u2026"},
    };
    for (const auto& [status, text] : rows)
        EXPECT_EQ(outcomeText(status), text) << status.state.rawValue();
}

TEST(AgentLoginRules, OnlyHttpsLinksWithAHostOpen)
{
    const std::vector<std::pair<std::optional<std::string>, bool>> rows{
        {"https://auth.openai.com/device", true},
        {"https://auth.openai.com/device?code=AB-12", true},
        {"HTTPS://auth.openai.com/device", true},
        {"http://auth.openai.com/device", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tarvofactory://session/m1/s1", false},
        {"https:///no-host", false},
        {"https://exa mple.com/", false},
        {"auth.openai.com/device", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [url, opens] : rows)
        EXPECT_EQ(signInLink(url).has_value(), opens) << url.value_or("(none)");
    EXPECT_EQ(signInLink("https://auth.openai.com/device"), QUrl(QStringLiteral("https://auth.openai.com/device")));
}

TEST(AgentLoginRules, ExpiryIsTheShortTimeOfDayWithoutADate)
{
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime otherDay = QDateTime::currentDateTime().addDays(3);
    const auto moment = std::uint64_t(otherDay.toMSecsSinceEpoch());
    const auto text = expiryText(moment, locale);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("\u00B7 expires ") + locale.toString(otherDay.time(), QLocale::ShortFormat));
    EXPECT_FALSE(text->contains(QString::number(otherDay.date().year())));
    EXPECT_FALSE(text->contains(locale.monthName(otherDay.date().month())));
    EXPECT_EQ(expiryText(std::numeric_limits<std::uint64_t>::max(), locale), std::nullopt);
}

} // namespace agentloginrulestest
