#pragma once

// A task's automated review: its rounds, the statements checked and the findings raised.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ReviewRound {
    // Counted from 1; findings name rounds by this number.
    std::uint32_t number = 0;
    ReviewVerdict verdict = ReviewVerdict::inProgress;
    // How many findings the round found.
    std::uint32_t found = 0;
    std::uint64_t at = 0;
    // What the fix pushed after this round did.
    std::optional<std::string> fix;
    // What a person asked this round to look at.
    std::optional<std::string> focus;
    // The login of the member who asked for this round.
    std::optional<std::string> by;
};
BOOST_DESCRIBE_STRUCT(ReviewRound, (), (number, verdict, found, at, fix, focus, by))

struct ReviewCheck {
    std::string text;
    CheckVerdict verdict = CheckVerdict::partial;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(ReviewCheck, (), (text, verdict, note))

// `raisedIn` and `fixedIn` are round numbers; both are kept as they came, even a fixed finding
// without `fixedIn`.
struct Finding {
    std::string id;
    FindingKind kind = FindingKind::code;
    Severity severity = Severity::minor;
    std::string text;
    std::optional<std::string> file;
    std::uint32_t raisedIn = 0;
    FindingStatus status = FindingStatus::open;
    std::optional<std::uint32_t> fixedIn;
};
BOOST_DESCRIBE_STRUCT(Finding, (), (id, kind, severity, text, file, raisedIn, status, fixedIn))

struct AutoReview {
    std::uint32_t maxRounds = 0;
    // Oldest first; the last one is the current round.
    std::vector<ReviewRound> rounds;
    std::string summary;
    // Statements checked under "Did it do the ask?" and "Is it proven?".
    std::vector<ReviewCheck> ask;
    std::vector<ReviewCheck> proofs;
    std::vector<Finding> findings;
};
BOOST_DESCRIBE_STRUCT(AutoReview, (), (maxRounds, rounds, summary, ask, proofs, findings))

} // namespace Wire

WIRE_DEFAULTS(Wire::AutoReview, rounds, ask, proofs, findings)

WIRE_CODING(Wire::ReviewRound)
WIRE_CODING(Wire::ReviewCheck)
WIRE_CODING(Wire::Finding)
WIRE_CODING(Wire::AutoReview)
