#pragma once

// What a task brief says before the task is sent: its first paragraph, its "Done when" checklist with
// the kind of proof each item will need, the sensitive areas it touches and the people it mentions.
// Computed from the text alone each time it is needed, never stored.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <string>
#include <string_view>
#include <vector>

struct BriefReading {
    // The text of the first paragraph; empty when there is none.
    std::string summary;
    // The items of the "Done when" section, or every checkbox item when the section has none.
    std::vector<DoneCriterion> doneWhen;
    // "Auth", "Billing", "Migrations" in that order, each when one of its keywords occurs.
    std::vector<std::string> areas;
    // The people, in their list's order, whose "@login" occurs in the brief, letter case aside.
    std::vector<Agent> mentions;

    BriefReading() = default;
    // `people` is the list mentions are matched against (`ZezuzozData::people` of the live data).
    BriefReading(std::string_view brief, const std::vector<Agent>& people);

    // The proof a criterion asks for, from its words: a video, a screenshot, tests, else the terminal.
    static DoneCriterion::ProofKind proofKind(std::string_view text);

    friend bool operator==(const BriefReading&, const BriefReading&) = default;
};
