// The checks of agents' tool arguments: what passes, in what cleaned-up form, and which fault an agent is
// told about first.
#include "mcp/Validate.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

using mcp::Fault;

constexpr const char* kCard = "123e4567-e89b-12d3-a456-426614174000";

// A text of `n` copies of a two-byte letter.
std::string two_byte_letters(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += "\xC3\xA9";
    return out;
}

struct Row {
    const char* name;
    std::string tool;
    std::string args;
    // The forwarded arguments as compact JSON with sorted keys, or the fault.
    std::string expected;
    bool fails = false;
};

Row passes(const char* name, std::string tool, std::string args, std::string expected) {
    return {name, std::move(tool), std::move(args), std::move(expected), false};
}

Row fails(const char* name, std::string tool, std::string args, std::string fault) {
    return {name, std::move(tool), std::move(args), std::move(fault), true};
}

std::string checked(const Row& row) {
    const auto result = mcp::validate(row.tool, boost::json::parse(row.args));
    if (const auto* fault = std::get_if<Fault>(&result)) return "fault: " + fault->message;
    return wire::tree_text(std::get<boost::json::object>(result));
}

std::vector<Row> rows() {
    const std::string card = kCard;
    const std::string machine63 = two_byte_letters(63);
    return {
        // Shapes and names.
        passes("null arguments are an empty object", "list_projects", "null", "{}"),
        passes("tools without arguments drop everything", "list_machines", R"({"a":1})", "{}"),
        fails("null arguments miss a card id", "get_card", "null",
              "id is required: the card's id, from list_cards or plan_card."),
        fails("an array is no arguments object", "list_projects", "[1]", "Arguments must be an object."),
        fails("a string is no arguments object", "list_projects", R"("x")", "Arguments must be an object."),
        fails("names are compared with their case", "List_projects", "{}", "Unknown tool: List_projects"),
        fails("an unknown name", "launch", "{}", "Unknown tool: launch"),

        // Ids.
        passes("a card id in braces, upper case, padded", "get_card",
               R"({"id":"  {123E4567-E89B-12D3-A456-426614174000} ","extra":true})", R"({"id":")" + card + R"("})"),
        passes("a card id of 32 digits", "get_card", R"({"id":"123e4567e89b12d3a456426614174000"})",
               R"({"id":")" + card + R"("})"),
        passes("a card id after an upper-case urn prefix", "get_card", R"({"id":"URN:UUID:)" + card + R"("})",
               R"({"id":")" + card + R"("})"),
        fails("a card id that is no uuid", "get_card", R"({"id":"card-7"})",
              "id must be a card id (a uuid) from list_cards or plan_card."),
        fails("32 digits after the urn prefix", "get_card", R"({"id":"urn:uuid:123e4567e89b12d3a456426614174000"})",
              "id must be a card id (a uuid) from list_cards or plan_card."),
        fails("a note id of 32 digits after the urn prefix", "read_note",
              R"({"id":"URN:UUID:123E4567E89B12D3A456426614174000"})", "id must be a note id (a uuid) from list_notes."),
        fails("a blank card id", "reject_card", R"({"id":"  "})",
              "id must be a card id (a uuid) from list_cards or plan_card."),
        fails("a card id that is a number", "split_card", R"({"id":7})",
              "id must be a string: the card's id, from list_cards or plan_card."),
        fails("a task id missing", "review_again", "{}", "taskId is required: the task's id, from list_tasks or get_card."),
        fails("a task id that is no uuid", "recheck_ci", R"({"taskId":"x"})",
              "taskId must be a task id (a uuid) from list_tasks or get_card."),
        fails("a session id that is no uuid", "get_session", R"({"machine":"m","id":"s1"})",
              "id must be a session id (a uuid) from list_sessions."),
        fails("a thread id that is no uuid", "resolve_doc_thread", R"({"doc":")" + card + R"(","thread":"t"})",
              "thread must be a thread id (a uuid) from read_doc."),

        // Text limits count characters, as given.
        passes("63 two-byte characters fit a machine", "get_session",
               R"({"machine":")" + machine63 + R"(","id":")" + card + R"("})",
               R"({"id":")" + card + R"(","machine":")" + machine63 + R"("})"),
        fails("64 two-byte characters do not", "get_session",
              R"({"machine":")" + two_byte_letters(64) + R"(","id":")" + card + R"("})",
              "machine is too long (at most 63 characters)."),
        fails("a required text that is blank", "get_project", R"({"repo":" \t"})", "repo can't be empty."),
        fails("a required text that is a number", "get_project", R"({"repo":5})", "repo must be a string."),
        fails("a required text missing", "get_project", "{}", "repo is required."),
        fails("the first fault in the row's order wins", "stop_session", R"({"id":"nope"})", "machine is required."),

        // Counts and flags.
        passes("a whole double passes as an integer", "list_tasks", R"({"limit":20.0})", R"({"limit":20})"),
        passes("null count gives the default", "list_notes", R"({"limit":null})", R"({"limit":50})"),
        fails("zero", "list_tasks", R"({"limit":0})", "limit must be a whole number from 1 to 100."),
        fails("a fraction", "list_tasks", R"({"limit":2.5})", "limit must be a whole number from 1 to 100."),
        fails("a negative count", "list_tasks", R"({"limit":-3})", "limit must be a whole number from 1 to 100."),
        fails("a number in a string", "list_tasks", R"({"limit":"5"})", "limit must be a whole number from 1 to 100."),
        fails("over the most", "list_tasks", R"({"limit":101})", "limit must be a whole number from 1 to 100."),
        fails("a flag given as text", "send_input", R"({"text":"hi","enter":"yes"})", "enter must be true or false."),

        // Sessions.
        passes("list_sessions defaults", "list_sessions", R"({"machine":"  "})", R"({"includeEnded":false})"),
        passes("read_output defaults its lines", "read_output", R"({"machine":" m ","id":")" + card + R"("})",
               R"({"id":")" + card + R"(","lines":200,"machine":" m "})"),
        passes("send_input with empty text presses enter", "send_input",
               R"({"text":"","machine":"m","id":")" + card + R"("})",
               R"({"enter":true,"id":")" + card + R"(","machine":"m","text":""})"),
        fails("send_input with nothing to send", "send_input", R"({"text":"","enter":false})",
              "Nothing to send: text is empty and enter is false."),
        passes("send_input with a space and no enter", "send_input",
               R"({"text":" ","enter":false,"machine":"m","id":")" + card + R"("})",
               R"({"enter":false,"id":")" + card + R"(","machine":"m","text":" "})"),
        passes("wait_for defaults", "wait_for", R"({"machine":"m","id":")" + card + R"("})",
               R"({"id":")" + card + R"(","machine":"m","timeoutSeconds":300,"until":"done"})"),
        fails("wait_for until is not trimmed", "wait_for", R"({"until":" done"})",
              R"(until must be "done", "waiting" or "any".)"),
        passes("start_session keeps what it needs", "start_session",
               R"({"machine":"m","cwd":"~/x","agent":"claude","prompt":"  ","worktree":{"name":"  fix-login ","x":1}})",
               R"({"agent":"claude","cwd":"~/x","machine":"m","worktree":{"name":"fix-login"}})"),
        passes("a worktree name of 100 two-byte characters", "start_session",
               R"({"machine":"m","cwd":"c","agent":"a","worktree":{"name":")" + two_byte_letters(100) + R"("}})",
               R"({"agent":"a","cwd":"c","machine":"m","worktree":{"name":")" + two_byte_letters(100) + R"("}})"),
        fails("a worktree name of 101", "start_session",
              R"({"machine":"m","cwd":"c","agent":"a","worktree":{"name":")" + two_byte_letters(101) + R"("}})",
              "worktree.name is required (up to 100 characters)."),
        fails("a worktree that is text", "start_session", R"({"machine":"m","cwd":"c","agent":"a","worktree":"w"})",
              R"(worktree must be an object like {"name": "fix-login"}.)"),

        // Tasks and cards.
        passes("list_tasks leaves an empty status out", "list_tasks", R"({"status":""})", R"({"limit":20})"),
        fails("list_tasks compares status as given", "list_tasks", R"({"status":" done"})",
              "status must be one of queued, running, needs_input, done, pr_open, merged, closed, failed, cancelled."),
        passes("list_cards trims its status", "list_cards", R"({"status":" review ","project":" "})",
               R"({"status":"review"})"),
        fails("plan_card is one line", "plan_card", R"({"oneLiner":"a\n"})",
              "oneLiner is one line: what the card is for. The planner writes the rest."),
        passes("plan_card trims", "plan_card", R"({"oneLiner":" Fix it ","project":" o/r ","machine":" "})",
               R"({"oneLiner":"Fix it","project":"o/r"})"),
        fails("a race takes no model, even a blank one", "approve_card",
              R"({"id":")" + card + R"(","model":" ","race":true})",
              "A race builds on each agent's builder model, so it takes no model."),
        passes("approve_card without a race", "approve_card",
               R"({"id":")" + card + R"(","agent":" codex ","model":" ","race":false,"first":false})",
               R"({"agent":"codex","id":")" + card + R"(","model":""})"),
        fails("approve_card with another agent", "approve_card", R"({"id":")" + card + R"(","agent":"Claude"})",
              R"(agent must be "claude" or "codex".)"),

        // Projects.
        fails("save_project needs settings", "save_project", R"({"repo":"o/r"})",
              "settings is required (all of them: keys left out are cleared)."),
        passes("save_project copies its settings whole", "save_project",
               R"({"settings":{"z":[1,{"b":2}]},"repo":" o/r ","name":"  "})",
               R"({"name":"","repo":"o/r","settings":{"z":[1,{"b":2}]}})"),

        // Notes.
        passes("write_note keeps the id as written, lower-cased", "write_note",
               R"({"body":"","id":" {123E4567-E89B-12D3-A456-426614174000} "})",
               R"({"body":"","id":"{123e4567-e89b-12d3-a456-426614174000}"})"),
        fails("write_note version without id", "write_note", R"({"body":"b","version":2})",
              "version only goes with id (the note you read)."),
        passes("read_note takes the id over the title", "read_note",
               R"({"id":")" + card + R"(","title":"T","version":3})", R"({"id":")" + card + R"("})"),
        fails("read_note with a version in text", "read_note", R"({"title":"T","version":"3"})",
              "version must be the note's version from read_note (a whole number)."),
        fails("a version above 2^53 - 1", "edit_note", R"({"title":"T","old":"a","new":"b","version":9007199254740992})",
              "version must be the note's version from read_note (a whole number)."),
        passes("edit_note by title with a version", "edit_note", R"({"title":" T ","old":"a","new":"","version":4})",
               R"({"new":"","old":"a","title":"T","version":4})"),
        fails("edit_note with nothing to replace", "edit_note", R"({"title":"T","old":""})",
              "old can't be empty: give the exact text to replace."),
        fails("edit_note without new", "edit_note", R"({"title":"T","old":"a"})",
              "new is required (an empty string deletes old)."),
        fails("a note named by neither", "append_note", R"({"id":" ","text":"x"})",
              "Give the note's id or title (list_notes shows them)."),

        // Docs.
        passes("a block id with spaces around", "comment_on_doc",
               R"({"doc":")" + card + R"(","text":"t","block":" b-1x2y3z-7 "})",
               R"({"block":"b-1x2y3z-7","doc":")" + card + R"(","text":"t"})"),
        fails("a block id with a capital", "comment_on_doc", R"({"doc":")" + card + R"(","text":"t","block":"b-1X-7"})",
              "block must be a block id like b-1x2y3z-7, from read_doc's <!-- block \u2026 --> markers."),
        fails("a block id with a second dash", "comment_on_doc",
              R"({"doc":")" + card + R"(","text":"t","block":"b-1x-7-2"})",
              "block must be a block id like b-1x2y3z-7, from read_doc's <!-- block \u2026 --> markers."),
        fails("a block id with an empty part", "comment_on_doc", R"({"doc":")" + card + R"(","text":"t","block":"b--7"})",
              "block must be a block id like b-1x2y3z-7, from read_doc's <!-- block \u2026 --> markers."),
        fails("a suggestion placed nowhere", "suggest_doc_edit",
              R"({"doc":")" + card + R"(","block":" ","replacement":"x"})",
              "Give the block or the exact quote the suggestion replaces."),
        fails("one option", "propose_decision", R"({"doc":")" + card + R"(","question":"q","options":["a"]})",
              "options must have 2 to 10 options."),
        fails("a number as an option", "propose_decision", R"({"doc":")" + card + R"(","question":"q","options":["a",1]})",
              "each option is a {label, note?} object."),
        fails("an option with a note and no label", "propose_decision",
              R"({"doc":")" + card + R"(","question":"q","options":["a",{"note":"n"}]})",
              "each option needs a label of at most 300 characters."),
        passes("a decision without a rationale", "propose_decision",
               R"({"doc":")" + card + R"(","question":" q ","options":[" a ",{"label":"b","note":" ","x":1}]})",
               R"({"doc":")" + card + R"(","options":[{"label":"a"},{"label":"b"}],"question":"q","rationale":""})"),

        // Review.
        fails("21 comments fail on the count first", "review",
              R"({"verdict":"approve","summary":"s","comments":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21]})",
              "At most 20 comments: keep the ones that matter most."),
        passes("review trims and fills in", "review", R"({"verdict":" changes ","summary":" s ","comments":[" c "]})",
               R"({"comments":["c"],"raiseRisk":null,"summary":"s","verdict":"changes"})"),

        // The proof tool is known.
        passes("prove with text", "prove", R"({"criterion":0,"kind":" test ","summary":"ok","text":"out"})",
               R"({"criterion":0,"kind":"test","summary":"ok","text":"out"})"),
        fails("prove with both", "prove", R"({"criterion":1,"kind":"test","summary":"ok","text":"t","file":"f"})",
              "Give text or file, not both: one call per piece of evidence."),
    };
}

TEST(ToolArguments, AreCheckedRowByRow) {
    for (const auto& row : rows()) {
        const std::string expected = row.fails ? "fault: " + row.expected : row.expected;
        EXPECT_EQ(checked(row), expected) << row.name;
    }
}

TEST(ToolArguments, CheckedToolsAreAllButProve) {
    EXPECT_TRUE(mcp::is_checked_tool("wait_for"));
    EXPECT_TRUE(mcp::is_checked_tool("reply_to_doc_thread"));
    EXPECT_FALSE(mcp::is_checked_tool("prove"));
    EXPECT_FALSE(mcp::is_checked_tool("share_artifact"));
    EXPECT_FALSE(mcp::is_checked_tool("get_task"));
}

TEST(ToolArguments, CardIdAndVersionStandAlone) {
    EXPECT_EQ(std::get<std::string>(mcp::card_id(boost::json::object{{"id", std::string("{") + kCard + "}"}})), kCard);
    EXPECT_EQ(std::get<Fault>(mcp::card_id({})).message, "id is required: the card's id, from list_cards or plan_card.");
    EXPECT_EQ(std::get<std::optional<std::uint64_t>>(mcp::version({{"version", 7.0}})), 7u);
    EXPECT_EQ(std::get<std::optional<std::uint64_t>>(mcp::version({})), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<Fault>(mcp::version({{"version", 0}})));
}

}  // namespace
