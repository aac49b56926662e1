#pragma once

// A task's automated review: its rounds, the reviewer's summary, what it checked and what it found.

#include <TarvoZezuzoz/Models/Agent.h>

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ReviewRound {
    enum class Verdict { changesRequested, passed, escalated, inProgress };

    int number = 0;
    Verdict verdict = Verdict::inProgress;
    int found = 0;
    // A ready-made relative time.
    std::string when;
    std::optional<std::string> fix;
    std::optional<std::string> focus;
    std::optional<Agent> requestedBy;

    friend bool operator==(const ReviewRound&, const ReviewRound&) = default;
};

struct ReviewCheck {
    enum class Verdict { met, partial, missed };

    std::string text;
    Verdict verdict = Verdict::met;
    std::optional<std::string> note;

    friend bool operator==(const ReviewCheck&, const ReviewCheck&) = default;
};

struct ReviewFinding {
    enum class Kind { scope, proof, code, risk };
    enum class Severity { blocker, major, minor };
    struct Fixed {
        int round = 0;
        friend bool operator==(const Fixed&, const Fixed&) = default;
    };
    struct Open {
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Disputed {
        friend bool operator==(const Disputed&, const Disputed&) = default;
    };
    using Status = std::variant<Fixed, Open, Disputed>;

    QUuid id;
    Kind kind = Kind::code;
    Severity severity = Severity::minor;
    std::string text;
    std::optional<std::string> file;
    int raisedIn = 0;
    Status status = Open{};

    friend bool operator==(const ReviewFinding&, const ReviewFinding&) = default;
};

struct AutoReview {
    Agent reviewer;
    int maxRounds = 0;
    std::vector<ReviewRound> rounds;
    std::string summary;
    std::vector<ReviewCheck> ask;
    std::vector<ReviewCheck> proofs;
    std::vector<ReviewFinding> findings;

    friend bool operator==(const AutoReview&, const AutoReview&) = default;
};
