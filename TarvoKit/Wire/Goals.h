#pragma once

// Goals, and a task's plan and "done when" criteria with the evidence recorded for each criterion.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A goal groups tasks with a shared outcome; it is identified by `id`. The app also sends a whole
// goal back to save it, so this form is what the factory receives too.
struct Goal {
    std::string id;
    std::string name;
    // The prefix of the goal's task ids.
    std::string prefix;
    // "#rrggbb"; carried unchanged whatever it holds.
    std::string color;
    std::string summary;
    // The member id of the goal's lead.
    std::string lead;
    std::optional<std::uint64_t> due;
    std::optional<std::string> repo;
    // Repositories ("owner/name") whose code the goal's tasks change.
    std::vector<std::string> repos;
    // A folder on the members' machines, for goals whose code is not in repositories.
    std::optional<std::string> folder;
    // The branch tasks start from; none means each repository's default branch.
    std::optional<std::string> base;
    // None and false both mean not archived; the difference is kept.
    std::optional<bool> archived;
    std::optional<std::string> team;
    std::optional<PromptAdditions> prompts;
};
BOOST_DESCRIBE_STRUCT(Goal, (), (id, name, prefix, color, summary, lead, due, repo, repos, folder, base, archived, team, prompts))

// A step with `added` is new in this plan version; one with `from` changed from that text.
struct PlanStep {
    std::string text;
    std::string file;
    std::optional<StepProgress> progress;
    bool added = false;
    std::optional<std::string> from;
};
BOOST_DESCRIBE_STRUCT(PlanStep, (), (text, file, progress, added, from))

// Evidence for one criterion. With `attested` true it is a person's sign-off by `by` at `at` with
// `reason`, whatever its kind.
struct Evidence {
    ProofKind kind = ProofKind::screenshot;
    // One line on what the evidence shows; the caption of a screenshot or video.
    std::string summary;
    std::optional<std::string> command;
    // The lines the command printed, in order.
    std::vector<std::string> output;
    std::optional<std::uint32_t> passed;
    std::optional<std::uint32_t> failed;
    std::optional<std::string> file;
    std::string by;
    std::uint64_t at = 0;
    std::optional<bool> attested;
    std::optional<std::string> reason;
};
BOOST_DESCRIBE_STRUCT(Evidence, (), (kind, summary, command, output, passed, failed, file, by, at, attested, reason))

// One "done when" criterion: what must be shown, the proof it needs and how far that proof got.
struct DoneItem {
    std::string text;
    ProofKind proof = ProofKind::screenshot;
    ProofStatus status = ProofStatus::pending;
    std::optional<Evidence> evidence;
};
BOOST_DESCRIBE_STRUCT(DoneItem, (), (text, proof, status, evidence))

} // namespace Wire

WIRE_DEFAULTS(Wire::Goal, repos)
WIRE_DEFAULTS(Wire::Evidence, output)

WIRE_CODING(Wire::Goal)
WIRE_CODING(Wire::PlanStep)
WIRE_CODING(Wire::Evidence)
WIRE_CODING(Wire::DoneItem)
