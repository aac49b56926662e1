#pragma once

// The small records a task carries in its lists: plan steps, comments, change requests, acceptance
// criteria with their proofs, and activity lines. Times are ready-made age labels ("40m").

#include <TarvoZezuzoz/Models/Agent.h>

#include <TarvoKit/Wire/Text.h>

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct PlanStep {
    // New in this plan version.
    struct Added {
        friend bool operator==(const Added&, const Added&) = default;
    };
    // Changed; `from` is the step's text in the previous version.
    struct Modified {
        std::string from;
        friend bool operator==(const Modified&, const Modified&) = default;
    };
    using Change = std::variant<Added, Modified>;
    enum class Progress { done, active, pending };

    std::string text;
    // The file the step is about; may be empty.
    std::string file;
    std::optional<Change> change;
    std::optional<Progress> progress;

    friend bool operator==(const PlanStep&, const PlanStep&) = default;
};

// The texts are the feed's own, shared; only the id is a string of the app's.
struct Comment {
    Agent author;
    Wire::Text text;
    std::string when;
    // A file and line for a line comment, or a label for a code-review summary.
    std::optional<Wire::Text> anchor;
    std::optional<Wire::Text> via;
    std::optional<std::string> id;
    std::optional<std::vector<std::string>> mentions;
    std::optional<Wire::Text> replyTo;
    // Where the comment comes from ("github"), and its page there.
    std::optional<Wire::Text> source;
    std::optional<Wire::Text> url;

    friend bool operator==(const Comment&, const Comment&) = default;
};

// A request to change the plan while the task runs.
struct ChangeRequest {
    enum class Status { queued, applying, applied };

    QUuid id;
    Agent author;
    std::string text;
    // The plan step it is about ("Step 4").
    std::optional<std::string> anchor;
    Status status = Status::queued;
    std::string when;
    // When the change takes or took effect, as a sentence ("Applied in v2").
    std::optional<std::string> timing;

    friend bool operator==(const ChangeRequest&, const ChangeRequest&) = default;
};

// One "done when" item with the proof gathered for it; identified by its task and its place in the
// list (`ZezuzozTask::doneCriterionID`), since two items may read the same.
struct DoneCriterion {
    enum class ProofKind { screenshot, video, terminal, tests };
    enum class Status { pending, proving, proven, failed };

    struct Screenshot {
        std::string caption;
        std::optional<std::string> file;
        friend bool operator==(const Screenshot&, const Screenshot&) = default;
    };
    struct Video {
        std::string caption;
        std::string duration;
        std::optional<std::string> file;
        friend bool operator==(const Video&, const Video&) = default;
    };
    struct Terminal {
        std::string command;
        std::vector<std::string> output;
        friend bool operator==(const Terminal&, const Terminal&) = default;
    };
    struct Tests {
        std::string suite;
        int passed = 0;
        int failed = 0;
        friend bool operator==(const Tests&, const Tests&) = default;
    };
    // A person's sign-off in place of a proof.
    struct Attested {
        std::string by;
        std::optional<std::string> reason;
        std::string when;
        friend bool operator==(const Attested&, const Attested&) = default;
    };
    using Evidence = std::variant<Screenshot, Video, Terminal, Tests, Attested>;

    std::string text;
    ProofKind proof = ProofKind::terminal;
    Status status = Status::pending;
    std::optional<Evidence> evidence;

    friend bool operator==(const DoneCriterion&, const DoneCriterion&) = default;
};

// One event of a task: who acted, what happened and an age label.
struct ActivityItem {
    std::string who;
    // The feed's own text, shared.
    Wire::Text text;
    std::string when;
    // The login of the member who did it; none for an agent.
    std::optional<std::string> login;

    friend bool operator==(const ActivityItem&, const ActivityItem&) = default;
};
