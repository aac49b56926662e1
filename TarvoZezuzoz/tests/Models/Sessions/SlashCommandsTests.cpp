// The composer's slash commands: the catalogue per agent, what fits what is typed, and the pick.

#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Models/Sessions/SlashCommands.h>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> commandsOf(const std::vector<SlashCommands::Command>& list)
{
    std::vector<std::string> commands;
    for (const SlashCommands::Command& entry : list)
        commands.push_back(entry.command);
    return commands;
}

TEST(SlashCommands, Catalogues)
{
    EXPECT_EQ(commandsOf(SlashCommands::catalogue("claude")),
              (std::vector<std::string>{"/rc", "/compact", "/clear", "/model", "/context", "/cost", "/help"}));
    EXPECT_EQ(commandsOf(SlashCommands::catalogue("codex")),
              (std::vector<std::string>{"/model", "/approvals", "/compact", "/new", "/diff", "/status", "/init"}));
    EXPECT_EQ(SlashCommands::catalogue("gemini"), SlashCommands::catalogue("claude"));
    EXPECT_EQ(SlashCommands::catalogue("Codex"), SlashCommands::catalogue("claude"));
    const std::string rc = SlashCommands::catalogue("claude").front().help;
    EXPECT_TRUE(rc.starts_with("Remote Control: continue this session from ")) << rc;
    EXPECT_TRUE(rc.ends_with("or the Claude app")) << rc;
    EXPECT_EQ(SlashCommands::catalogue("codex")[1].help, "Choose what Codex may do without asking");
}

TEST(SlashCommands, Matching)
{
    struct Case {
        std::string typed;
        std::string agent;
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases{
        {"/", "claude", {"/rc", "/compact", "/clear", "/model", "/context", "/cost", "/help"}},
        {"/", "codex", {"/model", "/approvals", "/compact", "/new", "/diff", "/status", "/init"}},
        {"/CO", "claude", {"/compact", "/context", "/cost"}},
        {"/ode", "claude", {"/model"}},
        {"/c", "claude", {"/compact", "/clear", "/context", "/cost", "/rc"}},
        {"/t", "codex", {"/compact", "/status", "/init"}},
        {"/model", "claude", {"/model"}},
        {"/zzz", "claude", {}},
        {"model", "claude", {}},
        {"", "claude", {}},
        {"/model x", "claude", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " for " + c.agent);
        EXPECT_EQ(commandsOf(SlashCommands::matching(c.typed, c.agent)), c.commands);
    }
}

TEST(SlashCommands, Chosen)
{
    const auto three = SlashCommands::matching("/co", "claude");
    const auto withModel = SlashCommands::matching("/mo", "codex");
    struct Case {
        std::string name;
        std::string typed;
        std::vector<SlashCommands::Command> matches;
        int selected;
        std::optional<std::string> chosen;
    };
    const std::vector<Case> cases{
        {"the top row", "/co", three, 0, "/compact"},
        {"the highlighted row", "/co", three, 1, "/context"},
        {"beyond the end takes the last", "/co", three, 9, "/cost"},
        {"negative reads as the top", "/co", three, -3, "/compact"},
        {"typed exactly wins over the top row", "/cost", three, 0, "/cost"},
        {"typed exactly loses to a moved highlight", "/cost", three, 1, "/context"},
        {"a space picks nothing", "/co x", three, 0, std::nullopt},
        {"no rows pick nothing", "/co", {}, 0, std::nullopt},
        {"a single row", "/mo", withModel, 0, "/model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlashCommands::chosen(c.typed, c.matches, c.selected), c.chosen);
    }
    EXPECT_EQ(SlashCommands::chosen("/model", {{"/rc", ""}, {"/model", ""}}, 0), "/model");
}

TEST(SessionViewMode, StoredValues)
{
    EXPECT_EQ(SessionViewModes::key, "sessionViewMode");
    EXPECT_EQ(SessionViewModes::rawValue(SessionViewMode::native), "native");
    EXPECT_EQ(SessionViewModes::rawValue(SessionViewMode::terminal), "terminal");
    EXPECT_EQ(SessionViewModes::all, (std::array{SessionViewMode::native, SessionViewMode::terminal}));
    struct Case {
        std::optional<std::string_view> stored;
        SessionViewMode mode;
    };
    const std::vector<Case> cases{{std::nullopt, SessionViewMode::terminal},
                                  {"native", SessionViewMode::native},
                                  {"terminal", SessionViewMode::terminal},
                                  {"Native", SessionViewMode::terminal},
                                  {"", SessionViewMode::terminal}};
    for (const Case& c : cases)
        EXPECT_EQ(SessionViewModes::fromStored(c.stored), c.mode);
}

} // namespace
