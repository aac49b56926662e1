// Reading what agents send: hook events classified, tool calls described, permissions, questions and
// on-screen menus, submitted prompts cleaned, summaries found, requests read and shortened to fit.
#include "Support.h"

#include "base/Overloaded.h"
#include "hooks/Classify.h"
#include "hooks/Describe.h"
#include "hooks/Pasted.h"
#include "hooks/Permission.h"
#include "hooks/Request.h"
#include "hooks/RunHook.h"
#include "hooks/Summary.h"
#include "hooks/Transcripts.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fcntl.h>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace runner_test;

// An activity as one comparable line.
std::string shown(const std::optional<hooks::Activity>& activity) {
    if (!activity) return "none";
    return std::visit(Overloaded{
                          [](const hooks::Working& a) { return "working:" + a.description.value_or("-"); },
                          [](const hooks::Prompted& a) { return "prompted:" + a.prompt; },
                          [](const hooks::Waiting& a) { return "waiting:" + a.attention.value_or("-"); },
                          [](const hooks::Done& a) { return "done:" + a.message.value_or("-"); },
                      },
                      *activity);
}

std::string shown(const std::vector<hooks::NativeHook>& hooks) {
    std::string out;
    for (const auto& hook : hooks) {
        if (!out.empty()) out += ",";
        out += std::visit(Overloaded{
                              [](const hooks::native::Running& r) { return "running:" + r.call_id.value_or("-"); },
                              [](const hooks::native::Prompt& p) { return "prompt:" + p.message; },
                              [](const hooks::native::Resolved&) { return std::string("resolved"); },
                          },
                          hook);
    }
    return out;
}

struct EventRow {
    const char* name;
    const char* agent;
    const char* payload;
    const char* activity;
    const char* native;
};

TEST(Classify, EventsByAgent) {
    const std::string long_prompt(200, 'p');
    const EventRow rows[] = {
        {"typed prompt", "claude", R"({"hook_event_name":"UserPromptSubmit","prompt":"  fix  the\n tests "})",
         "prompted:fix the tests", "resolved,running:-"},
        {"pasted only", "claude", R"({"hook_event_name":"UserPromptSubmit","prompt":"<pasted_content>"})", "working:-",
         "resolved,running:-"},
        {"command tag", "claude", R"({"hook_event_name":"UserPromptSubmit","prompt":"<command-name>/clear</command-name>"})",
         "working:-", "resolved,running:-"},
        {"no prompt", "claude", R"({"hook_event_name":"UserPromptSubmit"})", "working:-", "resolved,running:-"},
        {"question", "claude",
         R"({"hook_event_name":"PreToolUse","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Which?"},{"question":"B"}]}})",
         "waiting:Which? (+1 more)", "running:-"},
        {"plan", "claude", R"({"hook_event_name":"PreToolUse","tool_name":"ExitPlanMode","tool_use_id":"t1"})",
         "waiting:Wants you to review a plan", "running:t1"},
        {"bash", "claude",
         R"({"hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"description":"List files: "},"tool_use_id":"t2"})",
         "working:List files", "running:t2"},
        {"post", "claude", R"({"hook_event_name":"PostToolUse","tool_name":"Read","tool_input":{"file_path":"/a/b.cpp"}})",
         "working:Reading b.cpp", "resolved"},
        {"post failure", "claude", R"({"hook_event_name":"PostToolUseFailure"})", "none", "resolved"},
        {"permission", "claude", R"({"hook_event_name":"PermissionRequest","tool_name":"Bash"})",
         "waiting:Claude needs your permission to use Bash", ""},
        {"permission without tool", "claude", R"({"hook_event_name":"PermissionRequest"})", "none", ""},
        {"idle", "claude", R"({"hook_event_name":"Notification","notification_type":"idle_prompt","message":"x"})", "none",
         ""},
        {"permission prompt", "claude",
         R"({"hook_event_name":"Notification","notification_type":"permission_prompt","message":"Claude needs your permission"})",
         "waiting:Claude needs your permission", "prompt:Claude needs your permission"},
        {"untyped permission text", "claude", R"({"hook_event_name":"Notification","message":"needs permission"})",
         "waiting:needs permission", "prompt:needs permission"},
        {"typed other notification", "claude",
         R"({"hook_event_name":"Notification","notification_type":"other","message":"needs permission"})",
         "waiting:needs permission", ""},
        {"notification without text", "claude", R"({"hook_event_name":"Notification"})", "waiting:-", ""},
        {"stop", "claude", R"({"hook_event_name":"Stop"})", "done:-", "resolved"},
        {"unknown event", "claude", R"({"hook_event_name":"SessionStart"})", "none", ""},
        {"not an object", "claude", R"([1,2])", "none", ""},
        {"codex turn", "codex", R"({"type":"agent-turn-complete","last-assistant-message":"  all done  "})", "done:all done",
         "resolved"},
        {"codex other", "codex", R"({"type":"approval-requested"})", "none", ""},
        {"other agent", "shell", R"({"hook_event_name":"Stop"})", "none", ""},
        {"wrong type counts as absent", "claude", R"({"hook_event_name":"Notification","message":5})", "waiting:-", ""},
    };
    for (const auto& row : rows) {
        const auto payload = json::parse(row.payload);
        const auto activity = hooks::classify(row.agent, payload);
        EXPECT_EQ(shown(activity), row.activity) << row.name;
        EXPECT_EQ(shown(hooks::native_hooks(row.agent, payload, activity)), row.native) << row.name;
    }
    const auto prompted = hooks::classify("claude", json::object{{"hook_event_name", "UserPromptSubmit"},
                                                                 {"prompt", long_prompt}});
    EXPECT_EQ(shown(prompted), "prompted:" + std::string(160, 'p') + "\u2026");
    // A codex event that waits gets the default prompt text.
    EXPECT_EQ(shown(hooks::native_hooks("other", nullptr, hooks::Waiting{})), "prompt:Codex is asking for approval");
}

TEST(Describe, ToolCalls) {
    const std::pair<const char*, const char*> rows[] = {
        {R"({"tool_name":"Bash","tool_input":{"command":"make"}})", "Running make"},
        {R"({"tool_name":"Bash"})", "Running"},
        {R"({"tool_name":"Edit","tool_input":{"file_path":"src/a.cpp"}})", "Editing a.cpp"},
        {R"({"tool_name":"NotebookEdit","tool_input":{"notebook_path":"n/b.ipynb"}})", "Editing b.ipynb"},
        {R"({"tool_name":"Read","tool_input":{"file_path":"dir/"}})", "Reading"},
        {R"({"tool_name":"Write","tool_input":{}})", "none"},
        {R"({"tool_name":"Grep","tool_input":{"pattern":"TODO"}})", "Searching for TODO"},
        {R"({"tool_name":"Glob","tool_input":{"pattern":5}})", "none"},
        {R"({"tool_name":"Task"})", "Running a subagent"},
        {R"({"tool_name":"Agent","tool_input":{"description":"review"}})", "Running a subagent: review"},
        {R"({"tool_name":"WebFetch","tool_input":{"url":"https://x.example"}})", "Reading https://x.example"},
        {R"({"tool_name":"WebSearch","tool_input":{"query":"asio"}})", "Searching the web for asio"},
        {R"({"tool_name":"TodoWrite"})", "Updating its todo list"},
        {R"({"tool_name":"mcp__srv__a__b"})", "srv \u00b7 a \u00b7 b"},
        {R"({"tool_name":"BashOutput"})", "BashOutput"},
        {R"({"tool_input":{}})", "none"},
    };
    for (const auto& [payload, expected] : rows)
        EXPECT_EQ(hooks::describe_tool(json::parse(payload)).value_or("none"), expected) << payload;
    const auto long_command = json::object{{"tool_name", "Bash"}, {"tool_input", {{"command", std::string(300, 'x')}}}};
    EXPECT_EQ(*hooks::describe_tool(long_command), "Running " + std::string(112, 'x') + "\u2026");
}

TEST(Truncate, CountsCharactersNotBytes) {
    EXPECT_EQ(hooks::truncate("  abc  ", 3), "abc");
    EXPECT_EQ(hooks::truncate("abcd", 3), "abc\u2026");
    EXPECT_EQ(hooks::truncate("\u00e9\u00e9\u00e9\u00e9", 3), "\u00e9\u00e9\u00e9\u2026");
    EXPECT_EQ(hooks::truncate("ab   cd", 3), "ab \u2026");
    EXPECT_EQ(hooks::truncate("", 3), "");
}

TEST(Permission, Records) {
    const std::pair<const char*, const char*> rows[] = {
        {R"({"tool_name":"Bash","tool_input":{"command":"rm -rf x","description":"Remove"}})",
         R"({"detail":"rm -rf x","summary":"Remove","tool":"Bash","warning":null})"},
        {R"({"tool_name":"Bash","tool_input":{"timeout":5}})",
         R"({"detail":"{\"timeout\":5}","summary":"Running","tool":"Bash","warning":null})"},
        {R"({"tool_name":"Bash","tool_input":{}})", R"({"detail":null,"summary":"Running","tool":"Bash","warning":null})"},
        {R"({"tool_name":"Read","tool_input":{"file_path":"   ","notebook_path":"/n.ipynb"}})",
         R"({"detail":"/n.ipynb","summary":"Reading","tool":"Read","warning":null})"},
        {R"({"tool_name":"mcp__srv__search","tool_input":{"q":"a","b":1}})",
         R"({"detail":"{\"b\":1,\"q\":\"a\"}","summary":"srv · search","tool":"mcp__srv__search","warning":null})"},
        {R"({"tool_name":"Bash","tool_input":{"command":"x"},"warning":"careful","reason":"why"})",
         R"({"detail":"x","summary":"Running x","tool":"Bash","warning":"careful"})"},
        {R"({"tool_name":"Bash","tool_input":{"command":"x"},"warning":"  ","reason":"why"})",
         R"({"detail":"x","summary":"Running x","tool":"Bash","warning":null})"},
        {R"({"tool_name":"Bash","tool_input":{"command":"x"},"reason":"why"})",
         R"({"detail":"x","summary":"Running x","tool":"Bash","warning":"why"})"},
        {R"({"tool_name":"ExitPlanMode"})", "none"},
        {R"({"tool_name":"AskUserQuestion"})", "none"},
        {R"({"tool_input":{}})", "none"},
    };
    for (const auto& [payload, expected] : rows) {
        const auto record = hooks::permission(json::parse(payload));
        const std::string wanted = std::string_view(expected) == "none" ? "none" : json::serialize(json::parse(expected));
        EXPECT_EQ(record ? json::serialize(*record) : "none", wanted) << payload;
    }
    const auto warned = hooks::permission(
        json::object{{"tool_name", "Bash"}, {"tool_input", {{"command", std::string(1300, 'c')}}}, {"warning", std::string(300, 'w')}});
    EXPECT_EQ(warned->at("warning"), (std::string(280, 'w') + "\u2026").c_str());
    EXPECT_EQ(warned->at("detail"), (std::string(1200, 'c') + "\u2026").c_str());
}

TEST(PendingQuestion, QuestionsAndOptionsAreBounded) {
    json::array options;
    for (int i = 0; i < 10; ++i) options.push_back(json::object{{"label", "o" + std::to_string(i)}});
    json::array questions;
    for (int i = 0; i < 6; ++i)
        questions.push_back(json::object{{"question", "q" + std::to_string(i)}, {"options", options}, {"multiSelect", "true"}});
    questions[0].as_object()["options"] = json::array{json::object{{"description", "d"}}};  // no label: dropped
    const json::value payload = json::object{{"hook_event_name", "PreToolUse"},
                                             {"tool_name", "AskUserQuestion"},
                                             {"tool_input", {{"questions", questions}}}};
    const auto record = hooks::pending_question(payload);
    ASSERT_TRUE(record);
    const auto& list = record->at("questions").as_array();
    ASSERT_EQ(list.size(), 3u);  // the first four looked at, the first of them dropped
    EXPECT_EQ(list[0].at("question"), "q1");
    EXPECT_EQ(list[0].at("options").as_array().size(), 8u);
    EXPECT_EQ(list[0].at("multiSelect"), false);
    EXPECT_TRUE(list[0].at("header").is_null());
    EXPECT_EQ(json::serialize(list[0].at("options").at(0)), R"({"description":null,"label":"o0"})");

    const json::value none = json::object{{"hook_event_name", "PreToolUse"},
                                          {"tool_name", "AskUserQuestion"},
                                          {"tool_input", {{"questions", json::array{questions[0]}}}}};
    EXPECT_FALSE(hooks::pending_question(none));
    EXPECT_FALSE(hooks::pending_question(json::object{{"hook_event_name", "PostToolUse"}, {"tool_name", "AskUserQuestion"}}));
}

std::string menu(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& option : hooks::menu_options(lines)) {
        out += option.key + "=" + option.label;
        if (option.choice) out += option.choice == wire::PromptChoice::yes ? "(yes)" : "(no)";
        out += ";";
    }
    return out;
}

TEST(MenuOptions, TheNewestMenuAndAlwaysARefusal) {
    EXPECT_EQ(menu({"Do you want to proceed?", "\u276f 1. Yes", "  2. Yes, and don't ask again for this command",
                    "  3. No, and tell Claude what to do differently (esc)"}),
              "1=Yes(yes);2=Yes, and don't ask again for this command;Escape=No(no);");
    EXPECT_EQ(menu({" 1. Old", " 2. Older", "\u2502 > 1. Allow", "\u2502   2. Deny"}), "1=Allow;2=Deny;Escape=No(no);");
    EXPECT_EQ(menu({"100. x", "1) y", "a. z", "nothing here"}), "Escape=No(no);");
    EXPECT_EQ(menu({}), "Escape=No(no);");
    EXPECT_EQ(menu({"2. Yes"}), "2=Yes;Escape=No(no);");
}

// An agent's own input prompt, and nothing else, shows it is ready for typed words: never a dialog's menu,
// whose highlighted option may look like a prompt.
TEST(InputPrompt, TheAgentsOwnPromptAndNoMenu) {
    struct Row {
        const char* name;
        const char* agent;
        std::vector<std::string> screen;
        bool ready;
    };
    const Row rows[] = {
        {"claude's box", "claude", {"\u256d\u2500\u2500\u256e", "\u2502 > Try \"fix lint\"   \u2502", "\u2570\u2500\u2500\u256f", "  ? for shortcuts"}, true},
        {"claude's line", "claude", {"\u2500\u2500\u2500", ">", "\u2500\u2500\u2500"}, true},
        {"claude's trust question", "claude", {"Do you trust the files in this folder?", "\u276f 1. Yes, proceed", "  2. No, exit"}, false},
        {"claude's menu with a >", "claude", {"Do you want to proceed?", " > 1. Yes", "   2. No"}, false},
        {"claude's banner only", "claude", {"Welcome to Claude Code", ">not a prompt"}, false},
        {"codex's composer", "codex", {">_ OpenAI Codex", "", "\u203a Explain this codebase", "", "  ? for shortcuts"}, true},
        {"codex's older composer", "codex", {"\u258c Ask Codex to do anything"}, true},
        {"codex's trust question", "codex", {"> You are running Codex in ~/x", "\u203a 1. Yes, allow Codex to work here", "  2. No, ask me"}, false},
        {"codex does not answer to claude's prompt", "codex", {"> "}, false},
        {"another agent never", "mine", {"> ", "\u203a "}, false},
        {"an empty screen", "claude", {}, false},
    };
    for (const auto& row : rows) EXPECT_EQ(hooks::shows_input_prompt(row.agent, row.screen), row.ready) << row.name;
}

TEST(Pasted, MarkersAndInjectedTags) {
    EXPECT_EQ(hooks::unwrap_pasted("fix <pasted_content id=1>\nline one\nline two\n</pasted_content>now"),
              "fix line one line two now");
    EXPECT_EQ(hooks::unwrap_pasted("   \n\t "), "");
    EXPECT_EQ(hooks::strip_pasted("a<pasted_contents>b"), "a<pasted_contents>b");
    EXPECT_EQ(hooks::strip_pasted("a<pasted_content_x>b"), "a<pasted_content_x>b");
    EXPECT_EQ(hooks::strip_pasted("a<\\/pasted_content>b"), "a b");
    EXPECT_EQ(hooks::strip_pasted("keep <b>bold</b> and <PASTED_CONTENT>"), "keep <b>bold</b> and <PASTED_CONTENT>");
    EXPECT_EQ(hooks::strip_pasted("word<pasted_content"), "word");

    EXPECT_TRUE(hooks::is_injected("<command-name>/clear</command-name>"));
    EXPECT_TRUE(hooks::is_injected("  <local-command"));
    EXPECT_TRUE(hooks::is_injected("<"));
    EXPECT_TRUE(hooks::is_injected("<>"));
    EXPECT_FALSE(hooks::is_injected("< x>"));
    EXPECT_FALSE(hooks::is_injected("fix <b>"));
    EXPECT_FALSE(hooks::is_injected("<a b>"));
}

class Transcripts : public TempHome {
protected:
    fs::path projects() const { return home / ".claude" / "projects"; }
};

TEST_F(Transcripts, OnlyFilesInTheAgentsOwnFoldersAreRead) {
    const auto inside = projects() / "p" / "c.jsonl";
    write_file(inside, "{}\n");
    write_file(home / "secret.txt", "{}\n");
    write_file(home / ".codex" / "sessions" / "2026" / "r.jsonl", "{}\n");
    fs::create_symlink(home / "secret.txt", projects() / "p" / "link.jsonl");
    EXPECT_EQ(hooks::agent_transcript(inside.string()), fs::canonical(inside));
    EXPECT_TRUE(hooks::agent_transcript((home / ".codex/sessions/2026/r.jsonl").string()));
    EXPECT_FALSE(hooks::agent_transcript((home / "secret.txt").string()));
    EXPECT_FALSE(hooks::agent_transcript((projects() / "p" / ".." / ".." / ".." / "secret.txt").string()));
    EXPECT_FALSE(hooks::agent_transcript((projects() / "p" / "link.jsonl").string()));
    EXPECT_FALSE(hooks::agent_transcript(projects().string()));
    EXPECT_FALSE(hooks::agent_transcript("/etc/passwd"));
    EXPECT_FALSE(hooks::agent_transcript(""));
    ::setenv("CLAUDE_CONFIG_DIR", (home / "cfg").c_str(), 1);
    EXPECT_FALSE(hooks::agent_transcript(inside.string()));
}

std::string assistant_line(const std::string& text) {
    return json::serialize(json::object{{"type", "assistant"},
                                        {"message", {{"content", json::array{json::object{{"type", "text"}, {"text", text}}}}}}}) +
           "\n";
}

TEST_F(Transcripts, SummaryFromPayloadOrTranscriptEnd) {
    const auto path = projects() / "p" / "c.jsonl";
    std::string transcript = assistant_line("too early");
    transcript += std::string(600 * 1024, ' ') + "\n";
    transcript += assistant_line("the answer");
    transcript += R"({"type":"assistant","message":{"content":"  "}})" "\n";
    transcript += R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash"}]}})" "\r\n";
    transcript += "not json\n";
    transcript += R"({"type":"user","message":{"content":"later"}})" "\n";
    write_file(path, transcript);
    const auto claude = [&](json::object payload) {
        payload["transcript_path"] = path.string();
        return hooks::summary("claude", payload);
    };
    EXPECT_EQ(claude({}), "the answer");
    EXPECT_EQ(claude({{"last_assistant_message", "  given  "}}), "given");
    EXPECT_EQ(claude({{"last_assistant_message", "  "}}), std::nullopt);
    EXPECT_EQ(claude({{"last_assistant_message", nullptr}}), "the answer");
    write_file(path, assistant_line("only answer") + std::string(600 * 1024, ' ') + "\n");
    EXPECT_EQ(claude({}), std::nullopt);
    EXPECT_EQ(hooks::summary("codex", json::object{{"last-assistant-message", std::string(4100, 'a')}}),
              std::string(4000, 'a') + "\u2026");
    EXPECT_EQ(hooks::summary("shell", json::object{{"last_assistant_message", "x"}}), std::nullopt);
    // A transcript outside the agents' folders is never read.
    write_file(home / "elsewhere.jsonl", assistant_line("private"));
    EXPECT_EQ(hooks::summary("claude", json::object{{"transcript_path", (home / "elsewhere.jsonl").string()}}),
              std::nullopt);
}

TEST(Request, KindsAndLines) {
    const std::pair<const char*, const char*> rows[] = {
        {R"({"lock":{},"locks":{}})", "lock"},  {R"({"usage":{},"secrets":{}})", "usage"},
        {R"({"mcp":{}})", "mcp"},               {R"({"session":"x","agent":"claude"})", "hook event"},
        {R"([1])", "hook event"},
    };
    for (const auto& [text, kind] : rows) {
        const auto request = hooks::read_request(text);
        ASSERT_TRUE(request) << text;
        const auto found = hooks::request_kind(*request);
        EXPECT_EQ(found ? std::string(found->key) : "hook event", kind) << text;
    }
    EXPECT_EQ(json::serialize(*hooks::read_request("{\"locks\":1}\n{\"lock\":2}")), R"({"locks":1})");
    EXPECT_FALSE(hooks::read_request(""));
    EXPECT_FALSE(hooks::read_request("{\"a\":"));
    EXPECT_FALSE(hooks::read_request(std::string(100, '[') + std::string(100, ']')));
}

TEST(HookRequest, ExactFormAndShorteningToFit) {
    EXPECT_EQ(hooks::hook_request("claude", json::parse(R"({"hook_event_name":"Stop"})"), "id-1"),
              R"({"agent":"claude","payload":{"hook_event_name":"Stop"},"session":"id-1"})");
    // A permission prompt for writing a 3 MB file still arrives with what the prompt shows.
    const json::value big = json::object{{"hook_event_name", "PreToolUse"},
                                         {"tool_name", "Write"},
                                         {"tool_use_id", "toolu_9"},
                                         {"tool_input", {{"file_path", "/w/big.txt"}, {"content", std::string(3 << 20, 'x')}}}};
    const std::string request = hooks::hook_request("claude", big, "id-1");
    EXPECT_LT(request.size(), hooks::kRequestLimit);
    const auto sent = hooks::read_request(request);
    ASSERT_TRUE(sent);
    const auto& payload = sent->at("payload");
    EXPECT_EQ(json::serialize(*hooks::permission(payload)),
              R"({"detail":"/w/big.txt","summary":"Writing big.txt","tool":"Write","warning":null})");
    EXPECT_EQ(payload.at("tool_use_id"), "toolu_9");
    // Past every text limit only the members the runner reads stay.
    json::array many;
    for (int i = 0; i < 20000; ++i) many.emplace_back(std::string(100, 'y'));
    const json::value wide = json::object{{"hook_event_name", "Notification"}, {"message", "m"}, {"noise", many}};
    const auto kept = hooks::read_request(hooks::hook_request("claude", wide, "id-1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::serialize(kept->at("payload")), R"({"hook_event_name":"Notification","message":"m"})");
}

TEST(PayloadText, LastArgumentOrStandardInput) {
    EXPECT_EQ(*hooks::payload_text({"tarvo-runner", "hook", "codex", "a", "b", "{\"x\":1}"}, -1), "{\"x\":1}");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const std::string bad = "\xff\xfe";
    ASSERT_EQ(::write(pipe_fds[1], bad.data(), bad.size()), 2);
    ::close(pipe_fds[1]);
    const auto read = hooks::payload_text({"tarvo-runner", "hook", "claude"}, pipe_fds[0]);
    ::close(pipe_fds[0]);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().chain(), "standard input is not UTF-8 text");
}

}  // namespace
