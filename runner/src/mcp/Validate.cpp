#include "mcp/Validate.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "mcp/Arguments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <boost/json/array.hpp>
#include <fmt/format.h>
#include <map>

namespace mcp {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

constexpr std::array kTaskStatuses = {"queued", "running", "needs_input", "done",     "pr_open",
                                      "merged", "closed",  "failed",      "cancelled"};
constexpr std::array kCardStatuses = {"drafting", "review", "approved", "waiting", "rejected", "split", "closed"};
constexpr std::array kProofKinds = {"test", "command", "terminal", "screen"};

template <std::size_t N>
bool one_of(const std::array<const char*, N>& choices, std::string_view text) {
    return std::any_of(choices.begin(), choices.end(), [text](const char* choice) { return text == choice; });
}

template <std::size_t N>
std::string listed(const std::array<const char*, N>& choices) {
    std::string out;
    for (const char* choice : choices) {
        if (!out.empty()) out += ", ";
        out += choice;
    }
    return out;
}

// Left out when blank, as given otherwise.
std::optional<std::string> unless_blank(const std::optional<std::string>& text) {
    if (!text || text::is_blank(*text)) return std::nullopt;
    return text;
}

std::optional<std::string> trimmed_when_given(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return trimmed(*text);
}

bool holds_line_feed(const std::optional<std::string>& text) {
    return text && text->find('\n') != std::string::npos;
}

// Session tools.

void list_sessions(Arguments& a) {
    const bool include_ended = a.flag("includeEnded", false);
    const auto machine = unless_blank(a.text("machine", 63, Need::optional));
    a.put("includeEnded", include_ended);
    a.put("machine", machine);
}

// The machine and the session every single-session tool starts with.
void machine_and_session(Arguments& a) {
    a.put("machine", a.text("machine", 63, Need::required));
    a.put("id", a.session_id());
}

void read_output(Arguments& a) {
    machine_and_session(a);
    a.put("lines", a.count("lines", 2000, 200));
}

void send_input(Arguments& a) {
    const auto text = a.plain_string("text", 16000);
    const bool enter = a.flag("enter", true);
    if (!a.failed() && text && text->empty() && !enter) a.fail("Nothing to send: text is empty and enter is false.");
    machine_and_session(a);
    a.put("text", text);
    a.put("enter", enter);
}

void wait_for(Arguments& a) {
    const std::string until = a.text("until", 16, Need::optional).value_or("done");
    if (until != "done" && until != "waiting" && until != "any") a.fail(R"(until must be "done", "waiting" or "any".)");
    machine_and_session(a);
    a.put("until", until);
    a.put("timeoutSeconds", a.count("timeoutSeconds", 600, 300));
}

// The worktree a new session makes: {"name": ...} with the name trimmed.
void worktree(Arguments& a) {
    if (a.failed()) return;
    const auto* given = a.given("worktree");
    if (!given) return;
    if (!given->is_object()) {
        a.fail(R"(worktree must be an object like {"name": "fix-login"}.)");
        return;
    }
    const auto* name = given->get_object().if_contains("name");
    const std::string trimmed_name = name && name->is_string() ? trimmed(name->get_string()) : std::string();
    const std::size_t length = characters(trimmed_name);
    if (length < 1 || length > 100) {
        a.fail("worktree.name is required (up to 100 characters).");
        return;
    }
    a.put("worktree", object{{"name", trimmed_name}});
}

void start_session(Arguments& a) {
    a.put("machine", a.text("machine", 63, Need::required));
    a.put("cwd", a.text("cwd", 1024, Need::required));
    a.put("agent", a.text("agent", 32, Need::required));
    a.put("prompt", unless_blank(a.text("prompt", 16000, Need::optional)));
    worktree(a);
}

// Task tools.

// The text, or none when it is empty.
std::optional<std::string> unless_empty(std::optional<std::string> text) {
    if (!text || text->empty()) return std::nullopt;
    return text;
}

void list_tasks(Arguments& a) {
    a.put("limit", a.count("limit", 100, 20));
    a.put("machine", unless_blank(a.text("machine", 63, Need::optional)));
    const auto status = unless_empty(a.text("status", 16, Need::optional));
    if (status && !one_of(kTaskStatuses, *status))
        a.fail(fmt::format("status must be one of {}.", listed(kTaskStatuses)));
    a.put("status", status);
}

void task_only(Arguments& a) { a.put("taskId", a.task_id()); }

// Card tools.

void list_cards(Arguments& a) {
    const auto status = trimmed_unless_blank(a.text("status", 16, Need::optional));
    if (status && !one_of(kCardStatuses, *status))
        a.fail(fmt::format("status must be one of {}.", listed(kCardStatuses)));
    a.put("status", status);
    a.put("project", trimmed_unless_blank(a.text("project", 201, Need::optional)));
}

void card_only(Arguments& a) { a.put("id", a.card_id()); }

void plan_card(Arguments& a) {
    const auto one_liner = a.text("oneLiner", 200, Need::required);
    if (holds_line_feed(one_liner)) a.fail("oneLiner is one line: what the card is for. The planner writes the rest.");
    a.put("oneLiner", trimmed_when_given(one_liner));
    a.put("project", trimmed_when_given(a.text("project", 201, Need::required)));
    a.put("machine", trimmed_unless_blank(a.text("machine", 63, Need::optional)));
}

void approve_card(Arguments& a) {
    a.put("id", a.card_id());
    const auto agent = trimmed_unless_blank(a.text("agent", 32, Need::optional));
    if (agent && *agent != "claude" && *agent != "codex") a.fail(R"(agent must be "claude" or "codex".)");
    a.put("agent", agent);
    const auto model = trimmed_when_given(a.text("model", 100, Need::optional));
    a.put("model", model);
    a.put("machine", trimmed_unless_blank(a.text("machine", 63, Need::optional)));
    if (a.flag("race", false)) {
        if (model) a.fail("A race builds on each agent's builder model, so it takes no model.");
        a.put("race", true);
    }
    a.put("notBefore", trimmed_unless_blank(a.text("notBefore", 64, Need::optional)));
    if (a.flag("first", false)) a.put("first", true);
}

void tweak_card(Arguments& a) {
    a.put("id", a.card_id());
    a.put("comment", trimmed_when_given(a.text("comment", 4000, Need::required)));
}

void split_card(Arguments& a) {
    a.put("id", a.card_id());
    a.put("how", trimmed_unless_blank(a.text("how", 4000, Need::optional)));
}

void reject_card(Arguments& a) {
    a.put("id", a.card_id());
    a.put("reason", trimmed_unless_blank(a.text("reason", 500, Need::optional)));
}

void scout_now(Arguments& a) { a.put("project", trimmed_unless_blank(a.text("project", 201, Need::optional))); }

// Project tools.

void get_project(Arguments& a) { a.put("repo", trimmed_when_given(a.text("repo", 201, Need::required))); }

void save_project(Arguments& a) {
    const auto* settings = a.given("settings");
    if (!settings) a.fail("settings is required (all of them: keys left out are cleared).");
    else if (!settings->is_object()) a.fail("settings must be an object.");
    else a.put("settings", *settings);
    a.put("repo", trimmed_when_given(a.text("repo", 201, Need::required)));
    a.put("name", trimmed_when_given(a.text("name", 100, Need::optional)));
}

// Note tools.

constexpr std::string_view kNoteId = "id must be a note id (a uuid) from list_notes.";

// A note id as given, trimmed and lower-cased; none when blank.
std::optional<std::string> note_id(Arguments& a) {
    auto id = trimmed_unless_blank(a.text("id", 64, Need::optional));
    if (!id) return std::nullopt;
    if (!canonical_uuid(*id)) {
        a.fail(std::string(kNoteId));
        return std::nullopt;
    }
    return text::lower(*id);
}

void list_notes(Arguments& a) {
    a.put("limit", a.count("limit", 200, 50));
    a.put("q", trimmed_unless_blank(a.text("q", 200, Need::optional)));
}

void write_note(Arguments& a) {
    a.put("body", a.plain_string("body", 200000));
    const auto id = note_id(a);
    a.put("id", id);
    a.put("title", trimmed_when_given(a.text("title", 200, Need::optional)));
    const auto version = a.version();
    if (version && !id) a.fail("version only goes with id (the note you read).");
    if (version) a.put("version", *version);
}

// The note a tool works on: its id, or else its title.
void which_note(Arguments& a) {
    const auto id = trimmed_unless_blank(a.text("id", 64, Need::optional));
    const auto title = trimmed_unless_blank(a.text("title", 200, Need::optional));
    if (a.failed()) return;
    if (!id && !title) return a.fail("Give the note's id or title (list_notes shows them).");
    if (!id) return a.put("title", title);
    if (!canonical_uuid(*id)) return a.fail(std::string(kNoteId));
    a.put("id", text::lower(*id));
}

void read_note(Arguments& a) {
    which_note(a);
    a.put("section", trimmed_unless_blank(a.text("section", 200, Need::optional)));
    a.version();
}

// A required string that may be empty, with its own words for the agent when it is missing.
std::optional<std::string> string_or(Arguments& a, std::string_view key, std::size_t limit, std::string absent) {
    if (!a.failed() && !a.given(key)) {
        a.fail(std::move(absent));
        return std::nullopt;
    }
    return a.plain_string(key, limit);
}

void put_version(Arguments& a) {
    if (const auto version = a.version()) a.put("version", *version);
}

void edit_note(Arguments& a) {
    which_note(a);
    if (a.failed()) return;
    const auto* old_text = a.given("old");
    if (old_text && old_text->is_string() && old_text->get_string().empty())
        return a.fail("old can't be empty: give the exact text to replace.");
    a.put("old", string_or(a, "old", 200000, "old is required: the exact text to replace."));
    a.put("new", string_or(a, "new", 200000, "new is required (an empty string deletes old)."));
    put_version(a);
}

void append_note(Arguments& a) {
    which_note(a);
    a.put("text", a.text("text", 200000, Need::required));
    put_version(a);
}

// Doc tools.

void list_docs(Arguments& a) {
    a.put("limit", a.count("limit", 200, 50));
    a.put("q", trimmed_unless_blank(a.text("q", 200, Need::optional)));
    a.put("goal", trimmed_unless_blank(a.text("goal", 64, Need::optional)));
}

void doc(Arguments& a) { a.put("doc", a.id("doc", "doc", "list_docs")); }

void thread(Arguments& a) { a.put("thread", a.id("thread", "thread", "read_doc")); }

// The block and the quoted passage a doc tool points at; whether either is passed on.
bool block_and_quote(Arguments& a) {
    const auto block = a.block();
    const auto quote = a.quote();
    a.put("block", block);
    a.put("quote", quote);
    return block || quote;
}

void resolve_doc_thread(Arguments& a) {
    doc(a);
    thread(a);
}

void reply_to_doc_thread(Arguments& a) {
    doc(a);
    thread(a);
    a.put("text", a.text("text", 10000, Need::required));
}

void comment_on_doc(Arguments& a) {
    doc(a);
    a.put("text", a.text("text", 10000, Need::required));
    block_and_quote(a);
}

void suggest_doc_edit(Arguments& a) {
    doc(a);
    const bool placed = block_and_quote(a);
    a.put("replacement",
          string_or(a, "replacement", 10000, "replacement is required (an empty string suggests deleting the text)."));
    if (!a.failed() && !placed) a.fail("Give the block or the exact quote the suggestion replaces.");
    a.put("note", unless_blank(a.text("note", 10000, Need::optional)));
}

// One option of a decision: a label, or {label, note?}.
std::optional<object> option(Arguments& a, const value& item) {
    std::string label;
    std::optional<std::string> note;
    if (item.is_string()) {
        label = item.get_string();
    } else if (item.is_object()) {
        const auto& fields = item.get_object();
        if (const auto* given = fields.if_contains("label"); given && given->is_string()) label = given->get_string();
        if (const auto* given = fields.if_contains("note"); given && given->is_string()) note = given->get_string();
    } else {
        a.fail("each option is a {label, note?} object.");
        return std::nullopt;
    }
    if (text::is_blank(label) || characters(label) > 300) {
        a.fail("each option needs a label of at most 300 characters.");
        return std::nullopt;
    }
    object out{{"label", trimmed(label)}};
    if (const auto kept = unless_blank(note)) out["note"] = *kept;
    return out;
}

void options(Arguments& a) {
    if (a.failed()) return;
    const auto* given = a.given("options");
    if (!given || !given->is_array())
        return a.fail("options is required: a list of 2\u201310 options, each {label, note?}.");
    const auto& items = given->get_array();
    if (items.size() < 2 || items.size() > 10) return a.fail("options must have 2 to 10 options.");
    array out;
    for (const auto& item : items) {
        auto one = option(a, item);
        if (!one) return;
        out.push_back(std::move(*one));
    }
    a.put("options", std::move(out));
}

void propose_decision(Arguments& a) {
    doc(a);
    block_and_quote(a);
    a.put("question", trimmed_when_given(a.text("question", 500, Need::required)));
    options(a);
    a.put("rationale", a.text("rationale", 10000, Need::optional).value_or(""));
    a.put("chosen", trimmed_unless_blank(a.text("chosen", 300, Need::optional)));
    const auto supersedes = trimmed_unless_blank(a.text("supersedes", 64, Need::optional));
    if (!supersedes) return;
    const auto canonical = canonical_uuid(*supersedes);
    if (!canonical) return a.fail("supersedes must be a decision id (a uuid) from read_doc.");
    a.put("supersedes", canonical);
}

// Review tool.

void comments(Arguments& a) {
    if (a.failed()) return;
    const auto* given = a.given("comments");
    array out;
    if (given && !given->is_array()) return a.fail("comments must be a list of strings.");
    if (given) {
        const auto& items = given->get_array();
        if (items.size() > 20) return a.fail("At most 20 comments: keep the ones that matter most.");
        for (const auto& item : items) {
            if (!item.is_string()) return a.fail("Each comment is a string.");
            if (text::is_blank(item.get_string())) return a.fail("Each comment is a non-empty string.");
            if (characters(item.get_string()) > 1000) return a.fail("Each comment is at most 1000 characters.");
            out.push_back(value(trimmed(item.get_string())));
        }
    }
    a.put("comments", std::move(out));
}

void review(Arguments& a) {
    const auto verdict = trimmed_when_given(a.text("verdict", 16, Need::required));
    if (verdict && *verdict != "approve" && *verdict != "changes")
        a.fail(R"(verdict must be "approve" or "changes".)");
    a.put("verdict", verdict);
    a.put("summary", trimmed_when_given(a.text("summary", 2000, Need::required)));
    comments(a);
    const auto risk = trimmed_unless_blank(a.text("raiseRisk", 500, Need::optional));
    a.put("raiseRisk", risk ? value(*risk) : value(nullptr));
}

// Proof tool: known, though its calls are forwarded unchecked.

void criterion(Arguments& a) {
    if (a.failed()) return;
    const auto* given = a.given("criterion");
    if (!given)
        return a.fail("criterion is required: the Done when item's number, from 1 (0 for evidence about no single "
                      "item).");
    const double number = given->is_number() ? given->to_number<double>() : -1;
    const bool whole = std::isfinite(number) && std::floor(number) == number && number >= 0 && number <= 1000;
    if (!whole)
        return a.fail("criterion must be a whole number: the Done when item, from 1 (0 for evidence about no single "
                      "item).");
    a.put("criterion", static_cast<std::uint64_t>(number));
}

std::optional<std::string> evidence_text(Arguments& a) {
    if (a.failed()) return std::nullopt;
    const auto* given = a.given("text");
    if (!given) return std::nullopt;
    if (!given->is_string()) {
        a.fail("text must be a string.");
        return std::nullopt;
    }
    const std::string_view text = given->get_string();
    if (text::is_blank(text)) {
        a.fail("text can't be empty.");
        return std::nullopt;
    }
    if (text.size() > 65536) {
        a.fail(fmt::format("text is {} KB; at most 64 KB. Keep the end of the output, or save it to a file under the "
                           "proof folder.",
                           text.size() / 1024));
        return std::nullopt;
    }
    return std::string(text);
}

void prove(Arguments& a) {
    criterion(a);
    const auto kind = trimmed_when_given(a.text("kind", 16, Need::required));
    if (kind && !one_of(kProofKinds, *kind)) a.fail(fmt::format("kind must be one of {}.", listed(kProofKinds)));
    a.put("kind", kind);
    const auto summary = a.text("summary", 300, Need::required);
    if (holds_line_feed(summary)) a.fail("summary is one line; put the details in text.");
    a.put("summary", trimmed_when_given(summary));
    const auto text = evidence_text(a);
    const auto file = trimmed_unless_blank(a.text("file", 1024, Need::optional));
    if (a.failed()) return;
    if (!text && !file)
        return a.fail("Give the evidence: text (output or a capture), or file (a path under "
                      "~/.cache/tarvo-proof/<branch>/).");
    if (text && file) return a.fail("Give text or file, not both: one call per piece of evidence.");
    a.put("text", text);
    a.put("file", file);
}

void nothing(Arguments&) {}

using Check = void (*)(Arguments&);

const std::map<std::string_view, Check>& tools() {
    static const std::map<std::string_view, Check> table{
        {"list_machines", nothing},
        {"list_projects", nothing},
        {"list_sessions", list_sessions},
        {"get_session", machine_and_session},
        {"stop_session", machine_and_session},
        {"read_output", read_output},
        {"send_input", send_input},
        {"wait_for", wait_for},
        {"start_session", start_session},
        {"list_tasks", list_tasks},
        {"review_again", task_only},
        {"recheck_ci", task_only},
        {"list_cards", list_cards},
        {"get_card", card_only},
        {"plan_card", plan_card},
        {"approve_card", approve_card},
        {"tweak_card", tweak_card},
        {"split_card", split_card},
        {"reject_card", reject_card},
        {"scout_now", scout_now},
        {"get_project", get_project},
        {"save_project", save_project},
        {"list_notes", list_notes},
        {"write_note", write_note},
        {"read_note", read_note},
        {"edit_note", edit_note},
        {"append_note", append_note},
        {"list_docs", list_docs},
        {"read_doc", doc},
        {"comment_on_doc", comment_on_doc},
        {"suggest_doc_edit", suggest_doc_edit},
        {"propose_decision", propose_decision},
        {"resolve_doc_thread", resolve_doc_thread},
        {"reply_to_doc_thread", reply_to_doc_thread},
        {"review", review},
        {"prove", prove},
    };
    return table;
}

}  // namespace

Checked validate(std::string_view name, const value& arguments) {
    static const object empty;
    if (!arguments.is_null() && !arguments.is_object()) return Fault{"Arguments must be an object."};
    const auto tool = tools().find(name);
    if (tool == tools().end()) return Fault{fmt::format("Unknown tool: {}", name)};
    Arguments read(arguments.is_object() ? arguments.get_object() : empty);
    tool->second(read);
    if (read.fault()) return Fault{*read.fault()};
    return std::move(read.out());
}

bool is_checked_tool(std::string_view name) { return name != "prove" && tools().contains(name); }

std::variant<std::string, Fault> card_id(const object& arguments) {
    Arguments read(arguments);
    auto id = read.card_id();
    if (read.fault()) return Fault{*read.fault()};
    return std::move(*id);
}

std::variant<std::optional<std::uint64_t>, Fault> version(const object& arguments) {
    Arguments read(arguments);
    auto version = read.version();
    if (read.fault()) return Fault{*read.fault()};
    return version;
}

}  // namespace mcp
