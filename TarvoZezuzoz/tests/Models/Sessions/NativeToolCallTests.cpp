// How tool cards present calls, and how the prompt card offers answers.

#include <TarvoZezuzoz/tests/Models/NativeEvents.h>

#include <TarvoZezuzoz/Models/Sessions/NativePromptOptions.h>
#include <TarvoZezuzoz/Models/Sessions/NativeToolCall.h>

#include <gtest/gtest.h>

namespace {

using namespace nativetest;

TEST(NativeToolCall, SymbolAndPrefixByToolName)
{
    struct Case {
        std::string tool;
        std::string symbol;
        std::string prefix;
    };
    const std::vector<Case> cases{
        {"Bash", "terminal", "$ "},
        {"exec_command", "terminal", "$ "},
        {"shell", "terminal", ""},
        {"bash", "wrench.and.screwdriver", ""},
        {"Edit", "pencil.line", ""},
        {"MultiEdit", "pencil.line", ""},
        {"apply_patch", "pencil.line", ""},
        {"Write", "doc.badge.plus", ""},
        {"Read", "doc.text", ""},
        {"Grep", "magnifyingglass", ""},
        {"Glob", "magnifyingglass", ""},
        {"mcp__github__create_issue", "puzzlepiece.extension", ""},
        {"mcp_github", "wrench.and.screwdriver", ""},
        {"WebFetch", "wrench.and.screwdriver", ""},
        {"", "wrench.and.screwdriver", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(NativeToolCall::symbolName(c.tool), c.symbol);
        EXPECT_EQ(NativeToolCall::commandPrefix(c.tool), c.prefix);
    }
}

TEST(NativeToolCall, SubjectAndOutput)
{
    const auto edit = call("k", "Edit", "edit a file", "src/a.cpp", "+a\n-b");
    const auto bash = call("k", "Bash", "ls -la");
    EXPECT_EQ(NativeToolCall::subject(edit), "src/a.cpp");
    EXPECT_EQ(NativeToolCall::subject(bash), "ls -la");
    struct Case {
        std::string name;
        Wire::ToolCallInfo call;
        std::optional<Wire::SessionEventToolResult> result;
        bool output;
    };
    const std::vector<Case> cases{
        {"running", bash, std::nullopt, false},
        {"a command's output", bash, result("r", 1, "k", true, "total 0"), true},
        {"a failed command's output", bash, result("r", 1, "k", false, "no such file"), true},
        {"empty output", bash, result("r", 1, "k", true, ""), false},
        {"a successful edit shows only its diff", edit, result("r", 1, "k", true, "ok"), false},
        {"a failed edit shows its error", edit, result("r", 1, "k", false, "old text not found"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeToolCall::showsOutput(c.call, c.result), c.output);
    }
}

TEST(NativeToolCall, LanguageOfTheCode)
{
    struct Case {
        Wire::ToolCallInfo call;
        std::optional<std::string> language;
    };
    const std::vector<Case> cases{
        {call("k", "Bash", "ls"), "sh"},
        {call("k", "shell", "ls", "a.py"), "sh"},
        {call("k", "Edit", "e", "src/Main.Swift"), "swift"},
        {call("k", "Read", "r", "notes/readme"), std::nullopt},
        {call("k", "Read", "r", "a.dir/readme"), std::nullopt},
        {call("k", "Read", "r", "trailing."), std::nullopt},
        {call("k", "Grep", "TODO"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeToolCall::language(c.call), c.language) << c.call.name << " " << c.call.path.value_or("-");
}

TEST(NativePromptOptions, RoleOfEachOption)
{
    using Role = NativePromptOptions::Role;
    struct Case {
        std::string name;
        Wire::PromptOption option;
        Role role;
        bool filled;
    };
    const std::vector<Case> cases{
        {"yes", option("1", "Yes", Wire::PromptChoice::yes), Role::accept, true},
        {"no", option("2", "No", Wire::PromptChoice::no), Role::cancel, false},
        {"Escape without a choice", option("Escape", "Cancel"), Role::cancel, false},
        {"escape in other letters", option("escape", "Cancel"), Role::neutral, false},
        {"yes on Escape cancels but stays filled", option("Escape", "OK", Wire::PromptChoice::yes), Role::cancel, true},
        {"no choice", option("3", "Maybe"), Role::neutral, false},
        {"an unknown choice", option("3", "Always", Wire::PromptChoice::other("always")), Role::neutral, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativePromptOptions::role(c.option), c.role);
        EXPECT_EQ(NativePromptOptions::filled(c.option), c.filled);
    }
}

} // namespace
