// How the reading panel names agent kinds and colours ticket systems.

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <gtest/gtest.h>

namespace {

TEST(ReadingPanelLabels, AgentKindsReadAsTheirProductsOrCapitalisedWordByWord)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {"claude", "Claude Code"}, {"codex", "Codex"}, {"shell", "Shell"}, {"gemini", "Gemini"}, {"Aider", "Aider"},
        {"AIDER", "Aider"}, {"CLAUDE", "Claude"}, {"open interpreter", "Open Interpreter"}, {"gpt-ENGINEER", "Gpt-Engineer"},
        {"", ""}};
    for (const auto& [kind, title] : rows)
        EXPECT_EQ(ReadingPanelLabels::agentTitle(kind), title) << kind;
}

TEST(ReadingPanelLabels, EachTicketSystemHasItsOwnColour)
{
    EXPECT_NE(ReadingPanelLabels::ticketColor(TicketLink::System::jira), ReadingPanelLabels::ticketColor(TicketLink::System::linear));
}

} // namespace
