#pragma once

// A raised hand: the factory stopped work on a task and asks a person to decide.

#include <TarvoZezuzoz/Models/Agent.h>

#include <string>
#include <vector>

struct HandRaise {
    enum class Reason { reviewLoop, proofBurden, needsInput, overBudget, sessionEnded, mergeFailed, other };
    struct Option {
        // What picking the option does beyond answering: the app keys on this, never on the title's wording.
        enum class Effect { answers, cancelsTask, retriesTask, retriesMerge, sendsBack };
        std::string title;
        std::string detail;
        bool recommended = false;
        Effect effect = Effect::answers;

        friend bool operator==(const Option&, const Option&) = default;
    };

    Reason reason = Reason::other;
    // A relative-time text.
    std::string since;
    Agent assignee;
    std::string headline;
    std::string explanation;
    std::vector<std::string> tried;
    std::vector<Option> options;

    friend bool operator==(const HandRaise&, const HandRaise&) = default;
};
