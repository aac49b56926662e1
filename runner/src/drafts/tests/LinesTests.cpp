#include "drafts/Lines.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace json = boost::json;
using drafts::Line;
using Kind = Wire::DraftLineKind;

std::vector<Line> lines(const char* event) { return drafts::progress(json::parse(event), "/work/repo"); }

TEST(DraftLines, ClaudeEvents) {
    EXPECT_EQ(lines(R"({"type":"assistant","message":{"content":[
        {"type":"thinking","thinking":"  Let me look.  "},
        {"type":"text","text":"   "},
        {"type":"tool_use","name":"Read","input":{"file_path":"/work/repo//src/main.rs"}},
        {"type":"tool_use","name":"Read","input":{"file_path":"/etc/hosts"}},
        {"type":"tool_use","name":"Grep","input":{"pattern":"TODO"}},
        {"type":"tool_use","name":"Glob","input":{"pattern":"**/*.md"}},
        {"type":"tool_use","name":"Glob","input":{}},
        {"type":"tool_use","name":"WebSearch","input":{}},
        {"type":"image"}]}})"),
              (std::vector<Line>{{Kind::text, "Let me look."},
                                 {Kind::tool, "Reading src/main.rs"},
                                 {Kind::tool, "Reading /etc/hosts"},
                                 {Kind::tool, "Searching for \u201cTODO\u201d"},
                                 {Kind::tool, "Looking for **/*.md"},
                                 {Kind::tool, "Using WebSearch"}}));
    EXPECT_TRUE(lines(R"({"type":"assistant","message":{"content":"text"}})").empty());
}

TEST(DraftLines, CodexEvents) {
    EXPECT_EQ(lines(R"({"type":"item.completed","item":{"type":"agent_message","text":"Done."}})"),
              (std::vector<Line>{{Kind::text, "Done."}}));
    EXPECT_TRUE(lines(R"({"type":"item.started","item":{"type":"reasoning","text":"hmm"}})").empty());
    EXPECT_EQ(lines(R"({"type":"event","msg":{"type":"agent_reasoning","message":"Thinking it over"}})"),
              (std::vector<Line>{{Kind::text, "Thinking it over"}}));
    const std::string command(100, 'c');
    EXPECT_EQ(drafts::progress(json::parse(R"({"type":"item.started","item":{"type":"command_execution","command":")" + command + "\"}}"), "/w"),
              (std::vector<Line>{{Kind::tool, "Running `" + std::string(80, 'c') + "`"}}));
    EXPECT_TRUE(lines(R"({"type":"turn.completed"})").empty());
}

TEST(DraftLines, LongTextIsCutTo600Characters) {
    const std::string exact(600, 'a');
    EXPECT_EQ(drafts::trim(exact), exact);
    EXPECT_EQ(drafts::trim(std::string(599, 'a') + " b"), std::string(599, 'a') + "\u2026");
    std::string accents;
    for (int i = 0; i < 601; ++i) accents += "\u00e9";
    EXPECT_EQ(drafts::trim(accents), accents.substr(0, 1200) + "\u2026");
}

TEST(DraftLines, TheAgentsArgumentsKeepThePromptAfterTheOptions) {
    const auto claude = drafts::args("claude", "-rf /", true, "/private/answer.txt");
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->at(claude->size() - 2), "--");
    EXPECT_EQ(claude->back(), "-rf /");
    EXPECT_EQ(claude->at(7), "Read,Grep,Glob");
    EXPECT_EQ(drafts::args("claude", "p", false, "/a")->at(7), "");
    EXPECT_NE(claude->at(9).find("Read(~/.ssh/**)"), std::string::npos);
    EXPECT_NE(claude->at(9).find("Read(~/.config/tarvo/**)"), std::string::npos);
    EXPECT_EQ(*drafts::args("codex", "--help", false, "/private/answer.txt"),
              (std::vector<std::string>{"exec", "--sandbox", "read-only", "--skip-git-repo-check", "--ephemeral", "--json",
                                        "-o", "/private/answer.txt", "--", "--help"}));
    EXPECT_FALSE(drafts::args("shell", "p", true, "/a"));
}

TEST(DraftLines, WorktreeNames) {
    EXPECT_EQ(drafts::worktree_name("5f3a9c21-77e0"), "draft-5f3a9c21");
    EXPECT_EQ(drafts::worktree_name("AB_cd-12"), "draft-ABcd12");
    EXPECT_EQ(drafts::worktree_name("draft-xyz"), "draft-xyz");
    EXPECT_EQ(drafts::worktree_name("../.."), "draft-");
}

}  // namespace
