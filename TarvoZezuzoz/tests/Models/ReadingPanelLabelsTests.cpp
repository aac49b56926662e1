// How the reading panel names agent kinds and colours ticket systems.

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <gtest/gtest.h>

namespace {

TEST(ReadingPanelLabels, AgentKindsReadAsTheirProductsOrCapitalised)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {"claude", "Claude Code"}, {"codex", "Codex"}, {"gemini", "Gemini"}, {"Aider", "Aider"}, {"", ""}};
    for (const auto& [kind, title] : rows)
        EXPECT_EQ(ReadingPanelLabels::agentTitle(kind), title) << kind;
}

TEST(ReadingPanelLabels, EachTicketSystemHasItsOwnColour)
{
    EXPECT_NE(ReadingPanelLabels::ticketColor(TicketLink::System::jira), ReadingPanelLabels::ticketColor(TicketLink::System::linear));
}

} // namespace
