#include <TarvoZezuzoz/Models/TaskParts/MergeGateRules.h>

#include <algorithm>

namespace {

using TimePoint = MergeGateContext::TimePoint;

constexpr const char* mergingLog = "Merging…";

std::string countOf(std::size_t count, const char* one, const char* many)
{
    return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

std::optional<ReviewRound::Verdict> lastVerdict(const ZezuzozTask& task)
{
    if (!task.autoReview || task.autoReview->rounds.empty())
        return std::nullopt;
    return task.autoReview->rounds.back().verdict;
}

bool autoReviewFailed(const ZezuzozTask& task)
{
    const auto verdict = lastVerdict(task);
    return verdict == ReviewRound::Verdict::changesRequested || verdict == ReviewRound::Verdict::escalated;
}

bool mergeFailedHand(const ZezuzozTask& task)
{
    return task.hand && task.hand->reason == HandRaise::Reason::mergeFailed;
}

int pullRequestNumber(const ZezuzozTask& task)
{
    return task.pr ? task.pr->number : 0;
}

GateRow proofsRow(const MergeGate& gate)
{
    std::string detail = gate.proofsReady        ? std::string("All proven")
                         : gate.failedProofs >= 1 ? std::to_string(gate.failedProofs) + " failed"
                                                  : std::to_string(gate.unproven) + " pending";
    return {"Proofs", gate.proofsReady, gate.failedProofs > 0, std::move(detail)};
}

GateRow checksRow(const MergeGate& gate)
{
    std::string detail = gate.checksReady        ? std::string("Required checks passing")
                         : gate.failedChecks >= 1 ? std::to_string(gate.failedChecks) + " failing"
                                                  : std::string("Running");
    return {"CI", gate.checksReady, gate.failedChecks > 0, std::move(detail)};
}

GateRow reviewsRow(const ZezuzozTask& task, const MergeGate& gate)
{
    std::string detail = gate.reviewsNeeded != 0
                             ? std::to_string(task.reviews.size()) + " of " + std::to_string(gate.reviewsNeeded)
                             : std::string("Not required");
    return {"Reviews", gate.reviewsReady, false, std::move(detail)};
}

std::string baseBranch(const ZezuzozTask& task)
{
    if (task.mergeForecast && task.mergeForecast->base)
        return *task.mergeForecast->base;
    if (task.pr && task.pr->base)
        return *task.pr->base;
    return "main";
}

MergeRowForm conflictsRow(const MergeForecast& forecast)
{
    std::string detail = "Conflicts in " + countOf(forecast.conflicts.size(), "file", "files");
    if (forecast.since)
        detail += " since " + *forecast.since + " merged";
    std::string tooltip;
    for (const auto& path : forecast.conflicts)
        tooltip += (tooltip.empty() ? "" : "\n") + path;
    return {MergeRowForm::Kind::conflicts, GateRow{"Merge", false, true, std::move(detail)}, std::move(tooltip), {}, {}};
}

MergeRowForm overlapsRow(const MergeForecast& forecast)
{
    MergeRowForm form{MergeRowForm::Kind::overlaps, GateRow{"Merge", false, false, "Overlaps"}, {}, {}, {}};
    const std::size_t shown = std::min<std::size_t>(2, forecast.overlaps.size());
    for (std::size_t index = 0; index < shown; ++index) {
        const auto& overlap = forecast.overlaps[index];
        std::string label = overlap.task + " (" + countOf(overlap.files.size(), "file", "files") + ")";
        if (index == 0 && forecast.overlaps.size() >= 2)
            label += ",";
        form.links.push_back({overlap.task, std::move(label)});
    }
    if (forecast.overlaps.size() >= 3)
        form.more = "+" + std::to_string(forecast.overlaps.size() - 2);
    return form;
}

std::string levelWord(const std::optional<RiskAssessment>& risk)
{
    if (!risk)
        return "Low";
    switch (risk->level) {
    case RiskLevel::low:
        return "Low";
    case RiskLevel::medium:
        return "Medium";
    case RiskLevel::high:
        return "High";
    }
    return "Low";
}

std::string lowerLevelWord(const std::optional<RiskAssessment>& risk)
{
    if (!risk)
        return "this";
    std::string word = levelWord(risk);
    word[0] = static_cast<char>(word[0] - 'A' + 'a');
    return word;
}

std::optional<StatusLine> autoReviewStatus(const MergeGateContext& context)
{
    if (context.gate.autoReviewReady)
        return std::nullopt;
    const auto verdict = lastVerdict(context.task);
    if (verdict == ReviewRound::Verdict::escalated)
        return StatusLine{"exclamationmark.triangle",
                          "The reviewer escalated this round. Approval unlocks once the automatic review passes.",
                          GateTone::muted};
    if (verdict == ReviewRound::Verdict::changesRequested)
        return StatusLine{"arrow.triangle.2.circlepath",
                          "The reviewer asked for changes; the builder is fixing them. You can approve once it passes.",
                          GateTone::muted};
    const std::string round =
        context.gate.autoReviewRound ? "round " + std::to_string(*context.gate.autoReviewRound) : "its first round";
    return StatusLine{"hourglass", "The factory's reviewer is on " + round + ". You can approve once it passes.",
                      GateTone::muted};
}

bool proofsChecksAndReviewsReady(const MergeGate& gate)
{
    return gate.proofsReady && gate.checksReady && gate.reviewsReady;
}

bool sameHold(const std::optional<Wire::MergeHold>& one, const std::optional<Wire::MergeHold>& other)
{
    if (!one || !other)
        return one.has_value() == other.has_value();
    return one->repo == other->repo && one->reason == other->reason && one->by == other->by && one->at == other->at;
}

} // namespace

bool operator==(const MergeGateContext& one, const MergeGateContext& other)
{
    return one.task == other.task && one.gate == other.gate && one.me == other.me && one.risk == other.risk &&
           one.policyAutoMerges == other.policyAutoMerges && one.autoMerging == other.autoMerging &&
           one.mergeInFlight == other.mergeInFlight && one.holdInFlight == other.holdInFlight &&
           one.approveInFlight == other.approveInFlight && one.mergingAsState == other.mergingAsState &&
           sameHold(one.repoHold, other.repoHold);
}

std::string gateRowSymbol(const GateRow& row)
{
    if (row.ready)
        return "checkmark.circle.fill";
    return row.failed ? "xmark.circle.fill" : "circle.dashed";
}

GateTone gateRowSymbolTone(const GateRow& row)
{
    if (row.ready)
        return GateTone::merged;
    return row.failed ? GateTone::failed : GateTone::faint;
}

GateTone gateRowDetailTone(const GateRow& row)
{
    return row.failed ? GateTone::failed : GateTone::muted;
}

std::vector<GateRow> gateRows(const MergeGateContext& context)
{
    const MergeGate& gate = context.gate;
    std::vector<GateRow> rows{proofsRow(gate), checksRow(gate)};
    if (gate.autoReviewDetail)
        rows.push_back({"Auto review", gate.autoReviewReady, autoReviewFailed(context.task), *gate.autoReviewDetail});
    rows.push_back(reviewsRow(context.task, gate));
    return rows;
}

MergeRowForm mergeRow(const ZezuzozTask& task)
{
    const MergeForecast forecast = task.mergeForecast ? *task.mergeForecast : MergeForecast{};
    if (!forecast.conflicts.empty())
        return conflictsRow(forecast);
    if (!forecast.overlaps.empty())
        return overlapsRow(forecast);
    return {MergeRowForm::Kind::clean, GateRow{"Merge", true, false, "Merges cleanly into " + baseBranch(task)}, {}, {}, {}};
}

bool approvedByMe(const ZezuzozTask& task, const Agent& me)
{
    return includesMember(task.reviews, me);
}

bool isMergingTask(const MergeGateContext& context)
{
    const bool logSaysMerging = context.task.state == TaskState::reviewing && context.task.liveLog == mergingLog;
    return logSaysMerging || context.autoMerging;
}

std::optional<Wire::MergeHold> shownHold(const MergeGateContext& context)
{
    if (context.task.state != TaskState::reviewing || isMergingTask(context))
        return std::nullopt;
    return context.repoHold;
}

std::optional<TimePoint> mergeCountdown(const MergeGateContext& context)
{
    const ZezuzozTask& task = context.task;
    const MergeGate& gate = context.gate;
    if (task.state != TaskState::reviewing || !task.mergeAt)
        return std::nullopt;
    if (!gate.proofsReady || !gate.checksReady || !gate.reviewsReady || !gate.autoReviewReady || !gate.autoMerge)
        return std::nullopt;
    if (task.hand || task.liveLog == mergingLog || context.mergeInFlight)
        return std::nullopt;
    return task.mergeAt;
}

bool showsSignOffs(const MergeGateContext& context)
{
    return context.gate.reviewsNeeded >= 1;
}

std::optional<PendingSignOff> pendingSignOff(const MergeGateContext& context)
{
    if (context.gate.reviewsReady)
        return std::nullopt;
    if (approvedByMe(context.task, context.me)) {
        const long long missing =
            std::max<long long>(1, context.gate.reviewsNeeded - static_cast<long long>(context.task.reviews.size()));
        const std::string text =
            missing == 1 ? std::string("Needs one more reviewer") : "Needs " + std::to_string(missing) + " more reviewers";
        return PendingSignOff{text, false};
    }
    if (context.gate.autoReviewReady)
        return PendingSignOff{"Waiting on you", true};
    return PendingSignOff{"Waiting on the automatic review", false};
}

ReviewActionForm reviewActionForm(const MergeGateContext& context)
{
    if (!shownHold(context) && mergeCountdown(context))
        return ReviewActionForm::countdown;
    if (isMergingTask(context))
        return ReviewActionForm::merging;
    if (mergeFailedHand(context.task))
        return ReviewActionForm::mergeFailed;
    return ReviewActionForm::decision;
}

PrimaryButtonForm primaryButton(const MergeGateContext& context)
{
    const MergeGate& gate = context.gate;
    if (gate.reviewsReady || approvedByMe(context.task, context.me)) {
        const auto hold = shownHold(context);
        PrimaryButtonForm form{PrimaryButtonForm::Kind::merge, "Merge", "arrow.triangle.merge", gate.ready() && !hold,
                               context.mergingAsState,
                               "Merging #" + std::to_string(pullRequestNumber(context.task)) + "…", {}};
        if (hold)
            form.help = "Merges into " + hold->repo + " are on hold";
        return form;
    }
    if (gate.autoReviewReady)
        return {PrimaryButtonForm::Kind::approveChanges, "Approve changes", "checkmark", true, context.approveInFlight,
                "Approving…", {}};
    return {PrimaryButtonForm::Kind::approveAfterReview, "Approve after review", "hourglass", false, false, {}, {}};
}

bool requestChangesEnabled(const MergeGateContext& context)
{
    return !context.approveInFlight && !context.mergingAsState;
}

bool showsRequestReview(const MergeGateContext& context)
{
    const auto verdict = lastVerdict(context.task);
    return verdict && *verdict != ReviewRound::Verdict::inProgress && !context.mergingAsState && !context.task.hand &&
           !context.task.question;
}

bool requestReviewEnabled(const MergeGateContext& context)
{
    return !context.approveInFlight;
}

std::optional<std::size_t> handOption(const ZezuzozTask& task, HandRaise::Option::Effect effect)
{
    if (!task.hand)
        return std::nullopt;
    const auto& options = task.hand->options;
    const auto found = std::ranges::find(options, effect, &HandRaise::Option::effect);
    if (found == options.end())
        return std::nullopt;
    return std::size_t(found - options.begin());
}

StatusLine statusLine(const MergeGateContext& context)
{
    const MergeGate& gate = context.gate;
    if (mergeFailedHand(context.task))
        return {"hand.raised", "Nothing merges it again until someone picks a way forward.", GateTone::muted};
    if (auto reviewing = autoReviewStatus(context))
        return *reviewing;
    if (!context.policyAutoMerges && proofsChecksAndReviewsReady(gate))
        return {"hand.tap", "Ready. Nothing merges on its own in this factory, so a person merges.", GateTone::muted};
    // An acceptance only lets the factory merge when auto-merge is on for this task.
    if (gate.autoMerge && context.risk && context.risk->acceptance)
        return {"bolt.shield",
                context.risk->acceptance->acceptedBy.firstName() + " accepted " + lowerLevelWord(context.risk) +
                    " risk for " + context.task.goalName + ". The factory merges once proofs and CI pass.",
                GateTone::merged};
    if (gate.autoMerge)
        return {"bolt.fill", levelWord(context.risk) + " risk: auto-merges once proofs and CI pass.", GateTone::merged};
    if (proofsChecksAndReviewsReady(gate))
        return {"hand.tap", "Ready. Auto-merge is off for " + lowerLevelWord(context.risk) + " risk, so a person merges.",
                GateTone::muted};
    return {"lock", "Merge unlocks when proofs, CI and reviews are all green.", GateTone::muted};
}

std::string countdownLine(TimePoint mergeAt, TimePoint now)
{
    const auto left = countdownSeconds(mergeAt, now);
    if (!left)
        return "Auto-merging now.";
    return "Auto-merging in " + std::to_string(*left) + "s — Hold to merge it yourself.";
}

std::optional<StatusLine> statusArea(const MergeGateContext& context, TimePoint now)
{
    if (shownHold(context))
        return std::nullopt;
    if (const auto countdown = mergeCountdown(context))
        return StatusLine{"bolt.fill", countdownLine(*countdown, now), GateTone::merged};
    return statusLine(context);
}

std::optional<int> countdownSeconds(TimePoint mergeAt, TimePoint now)
{
    if (mergeAt <= now)
        return std::nullopt;
    const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(mergeAt - now).count();
    constexpr long long second = 1'000'000'000;
    return static_cast<int>((remaining + second - 1) / second);
}

std::optional<TimePoint> nextCountdownMoment(TimePoint mergeAt, TimePoint now)
{
    const auto left = countdownSeconds(mergeAt, now);
    if (!left)
        return std::nullopt;
    // With n seconds left (rounded up), the count drops to n - 1 one millisecond after n - 1 whole
    // seconds remain; the last of these moments, 1 ms after the merge time, shows the merging look.
    return mergeAt + std::chrono::milliseconds(1) - std::chrono::seconds(*left - 1);
}

double drainTotalSeconds(TimePoint mergeAt, std::optional<TimePoint> from)
{
    const TimePoint start = from.value_or(mergeAt - std::chrono::seconds(10));
    const double total = std::chrono::duration<double>(mergeAt - start).count();
    return std::max(total, 0.001);
}

double drainFraction(TimePoint mergeAt, double totalSeconds, TimePoint now)
{
    const double remaining = std::chrono::duration<double>(mergeAt - now).count();
    return std::clamp(remaining / std::max(totalSeconds, 0.001), 0.0, 1.0);
}

std::string mergeHoldText(const Wire::MergeHold& hold, const std::string& age)
{
    const std::string when = age == "now" ? std::string("just now") : age + " ago";
    return "Merges into " + hold.repo + " are on hold — " + hold.reason + " · " + hold.by + ", " + when;
}
