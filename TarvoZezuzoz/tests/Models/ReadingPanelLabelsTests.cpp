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

TEST(ReadingPanelLabels, EachTicketSystemHasItsBrandColour)
{
    const Rgb jira{38 / 255.0, 132 / 255.0, 255 / 255.0};
    const Rgb linear{94 / 255.0, 106 / 255.0, 210 / 255.0};
    EXPECT_EQ(ReadingPanelLabels::ticketColor(TicketLink::System::jira), (ColorPair{jira, jira}));
    EXPECT_EQ(ReadingPanelLabels::ticketColor(TicketLink::System::linear), (ColorPair{linear, linear}));
}

} // namespace
