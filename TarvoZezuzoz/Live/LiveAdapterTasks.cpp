#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/LiveAdapterCounts.h>

#include <boost/url/parse.hpp>

#include <TarvoZezuzoz/Models/DerivedID.h>

#include <TarvoKit/Wire/Text.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace LiveAdapter {

namespace {

// Everything the field conversions of one task share.
struct Conversion {
    const Wire::Task& task;
    const std::vector<Wire::Member>& members;
    const Ages& ages;

    Agent person(const std::string& login) const { return LiveAdapter::person(login, members); }
    std::vector<Agent> people(const std::vector<std::string>& logins) const
    {
        std::vector<Agent> result;
        result.reserve(logins.size());
        for (const auto& login : logins)
            result.push_back(person(login));
        return result;
    }
};

const Wire::Goal* goalWithID(const std::vector<Wire::Goal>& goals, const std::string& id)
{
    const auto found = std::ranges::find(goals, id, &Wire::Goal::id);
    return found == goals.end() ? nullptr : &*found;
}

// Only a link the URL parser accepts; the views open it as it stands.
std::optional<std::string> link(const std::optional<std::string>& text)
{
    if (!text || !boost::urls::parse_uri_reference(*text))
        return std::nullopt;
    return text;
}

std::optional<TimePoint> optionalDate(const std::optional<std::uint64_t>& milliseconds)
{
    if (!milliseconds)
        return std::nullopt;
    return date(*milliseconds);
}

bool isBuildingOrPlanning(const Wire::TaskState& state)
{
    return state == Wire::TaskState::building || state == Wire::TaskState::planning;
}

std::optional<double> progress(const Wire::Task& task)
{
    if (task.state != Wire::TaskState::building || task.plan.empty())
        return std::nullopt;
    const auto done = std::ranges::count_if(task.plan,
        [](const Wire::PlanStep& step) { return step.progress && *step.progress == Wire::StepProgress::done; });
    return std::max(static_cast<double>(done) / static_cast<double>(task.plan.size()), 0.04);
}

PlanStep planStep(const Wire::PlanStep& step, const Wire::TaskState& taskState)
{
    PlanStep converted{step.text, step.file, std::nullopt, std::nullopt};
    if (step.added)
        converted.change = PlanStep::Added{};
    else if (step.from)
        converted.change = PlanStep::Modified{*step.from};
    if (step.progress && isBuildingOrPlanning(taskState)) {
        if (*step.progress == Wire::StepProgress::done)
            converted.progress = PlanStep::Progress::done;
        else if (*step.progress == Wire::StepProgress::active)
            converted.progress = PlanStep::Progress::active;
        else
            converted.progress = PlanStep::Progress::pending;
    }
    return converted;
}

std::vector<ActivityItem> activity(const Conversion& c)
{
    std::vector<ActivityItem> items;
    items.reserve(c.task.events.size());
    for (auto event = c.task.events.rbegin(); event != c.task.events.rend(); ++event) {
        Agent who = c.person(event->who);
        items.push_back(ActivityItem{std::move(who.name), event->text, c.ages.ago(event->at), std::move(who.github)});
    }
    return items;
}

std::vector<Comment> comments(const Conversion& c)
{
    std::vector<Comment> converted;
    converted.reserve(c.task.comments.size());
    for (const auto& comment : c.task.comments)
        converted.push_back(Comment{c.person(comment.author), comment.text, c.ages.ago(comment.at), comment.anchor,
            comment.via, comment.id, comment.mentions, comment.replyTo, comment.source, comment.url});
    return converted;
}

ChangeRequest::Status changeStatus(const Wire::ChangeStatus& status)
{
    if (status == Wire::ChangeStatus::applying)
        return ChangeRequest::Status::applying;
    if (status == Wire::ChangeStatus::applied)
        return ChangeRequest::Status::applied;
    return ChangeRequest::Status::queued;
}

// The protocol's change requests carry no id, so each takes one from its task and its place.
std::vector<ChangeRequest> changeRequests(const Conversion& c)
{
    std::vector<ChangeRequest> converted;
    converted.reserve(c.task.changes.size());
    for (std::size_t i = 0; i < c.task.changes.size(); ++i) {
        const auto& change = c.task.changes[i];
        converted.push_back(ChangeRequest{derivedID(c.task.id, "change", i), c.person(change.author), change.text,
            change.anchor, changeStatus(change.status), c.ages.ago(change.at), change.timing});
    }
    return converted;
}

DoneCriterion::ProofKind proofKind(const Wire::ProofKind& kind)
{
    if (kind == Wire::ProofKind::screenshot)
        return DoneCriterion::ProofKind::screenshot;
    if (kind == Wire::ProofKind::video)
        return DoneCriterion::ProofKind::video;
    if (kind == Wire::ProofKind::tests)
        return DoneCriterion::ProofKind::tests;
    return DoneCriterion::ProofKind::terminal;
}

DoneCriterion::Status proofStatus(const Wire::ProofStatus& status)
{
    if (status == Wire::ProofStatus::proving)
        return DoneCriterion::Status::proving;
    if (status == Wire::ProofStatus::proven)
        return DoneCriterion::Status::proven;
    if (status == Wire::ProofStatus::failed)
        return DoneCriterion::Status::failed;
    return DoneCriterion::Status::pending;
}

std::vector<DoneCriterion> doneWhen(const Conversion& c)
{
    std::vector<DoneCriterion> converted;
    converted.reserve(c.task.doneWhen.size());
    for (const auto& item : c.task.doneWhen) {
        std::optional<DoneCriterion::Evidence> proof;
        if (item.evidence)
            proof = evidence(*item.evidence, c.ages);
        converted.push_back(
            DoneCriterion{item.text, proofKind(item.proof), proofStatus(item.status), std::move(proof)});
    }
    return converted;
}

std::optional<std::string> liveLog(const Wire::Task& task)
{
    if (!task.waiting)
        return task.liveLog;
    return task.waiting->starts_with("Scheduled") ? std::string("Scheduled") : std::string(*task.waiting);
}

std::optional<Footprint> footprint(const Wire::Task& task)
{
    if (task.diff)
        return Footprint{
            count(task.diff->files.size()), count(std::uint64_t{task.diff->added} + task.diff->removed), false};
    if (task.footprint)
        return Footprint{count(task.footprint->files), count(task.footprint->lines), task.footprint->estimated};
    return std::nullopt;
}

RiskFactor::Source riskSource(const Wire::RiskFactorSource& source)
{
    if (source == Wire::RiskFactorSource::planner)
        return RiskFactor::Source::planner;
    if (source == Wire::RiskFactorSource::size)
        return RiskFactor::Source::size;
    if (source == Wire::RiskFactorSource::acceptance)
        return RiskFactor::Source::acceptance;
    if (source == Wire::RiskFactorSource::classifier)
        return RiskFactor::Source::classifier;
    return RiskFactor::Source::check;
}

std::vector<RiskFactor> riskFactors(const Wire::Task& task)
{
    std::vector<RiskFactor> converted;
    if (!task.risk || !task.risk->factors)
        return converted;
    converted.reserve(task.risk->factors->size());
    for (const auto& factor : *task.risk->factors)
        converted.push_back(RiskFactor{riskSource(factor.source), factor.label, riskLevel(factor.level), factor.detail,
            factor.files.value_or(std::vector<std::string>{})});
    return converted;
}

void setAgentAndWorker(ZezuzozTask& converted, const Wire::Task& task)
{
    if (!task.worker) {
        converted.agent = stageAgent(task.state, !task.plan.empty());
        return;
    }
    const std::string roleName(task.worker->role.rawValue());
    converted.agent = role(roleName);
    converted.worker = ZezuzozTask::Worker{roleName, task.worker->agent, task.worker->machine, task.worker->session};
}

PullRequest::State prState(const Wire::PRState& state, const Wire::TaskState& taskState)
{
    if (state == Wire::PRState::merged)
        return PullRequest::State::merged;
    if (state == Wire::PRState::closed)
        return PullRequest::State::closed;
    // A cancelled task's pull request will never merge, whatever the factory last heard from GitHub.
    if (taskState == Wire::TaskState::cancelled)
        return PullRequest::State::closed;
    return state == Wire::PRState::draft ? PullRequest::State::draft : PullRequest::State::open;
}

CICheck::Status checkStatus(const Wire::CheckStatus& status)
{
    if (status == Wire::CheckStatus::running)
        return CICheck::Status::running;
    if (status == Wire::CheckStatus::passed)
        return CICheck::Status::passed;
    if (status == Wire::CheckStatus::failed)
        return CICheck::Status::failed;
    return CICheck::Status::queued;
}

PullRequest pullRequest(const Wire::PullRequest& pr, const Wire::TaskState& taskState)
{
    PullRequest converted;
    converted.number = count(pr.number);
    converted.state = prState(pr.state, taskState);
    converted.checks.reserve(pr.checks.size());
    for (const auto& check : pr.checks)
        converted.checks.push_back(CICheck{
            check.name, checkStatus(check.status), check.duration.value_or(""), check.required, link(check.url)});
    converted.link = link(pr.url);
    converted.branch = pr.branch;
    converted.base = pr.base;
    return converted;
}

std::optional<std::string> diffKey(const Wire::Task& task)
{
    if (!task.diff)
        return std::nullopt;
    const std::string head = task.pr ? task.pr->head.value_or("") : std::string();
    return head + "+" + std::to_string(task.diff->added) + "-" + std::to_string(task.diff->removed);
}

// A repository is worth naming only where the goal spans several. The task's own is the feed's
// text, shared rather than copied.
std::optional<Wire::Text> repo(const Wire::Task& task, const Wire::Goal* goal)
{
    if (!goal || goal->repos.size() < 2)
        return std::nullopt;
    if (task.repo)
        return task.repo;
    return goal->repo;
}

std::vector<FollowUpWork> followUps(const Wire::Task& task)
{
    std::vector<FollowUpWork> converted;
    converted.reserve(task.followUps.size());
    for (const auto& followUp : task.followUps)
        converted.push_back(FollowUpWork{followUp.repo, followUp.title, followUp.task});
    return converted;
}

// A cancelled task's review will never finish its round in progress: that round is dropped, and a
// review left without rounds is no review.
std::optional<AutoReview> autoReview(const Conversion& c)
{
    if (!c.task.autoReview)
        return std::nullopt;
    AutoReview converted = review(
        *c.task.autoReview, c.task.id, [&c](const std::string& login) { return c.person(login); }, c.ages);
    if (c.task.state != Wire::TaskState::cancelled || converted.rounds.empty()
        || converted.rounds.back().verdict != ReviewRound::Verdict::inProgress)
        return converted;
    converted.rounds.pop_back();
    if (converted.rounds.empty())
        return std::nullopt;
    return converted;
}

MergeForecast mergeForecast(const Wire::MergeForecast& forecast)
{
    MergeForecast converted;
    converted.overlaps.reserve(forecast.overlaps.size());
    for (const auto& overlap : forecast.overlaps)
        converted.overlaps.push_back(MergeForecast::Overlap{overlap.task, overlap.files});
    converted.conflicts = forecast.conflicts;
    converted.since = forecast.since;
    converted.checkedAt = optionalDate(forecast.checkedAt);
    converted.base = forecast.base;
    return converted;
}

// The countdown to an automatic merge starts at the factory's latest announcement of it.
std::optional<TimePoint> mergeFrom(const Wire::Task& task)
{
    if (!task.mergeAt)
        return std::nullopt;
    const auto announcement = std::ranges::find_if(task.events.rbegin(), task.events.rend(),
        [](const auto& event) { return event.who == "zezuzoz" && event.text.starts_with("will auto-merge"); });
    if (announcement == task.events.rend())
        return std::nullopt;
    return date(announcement->at);
}

void setPeopleAndLines(ZezuzozTask& converted, const Conversion& c, const std::optional<std::string>& me)
{
    const Wire::Task& task = c.task;
    setAgentAndWorker(converted, task);
    converted.owner = c.person(task.owner);
    converted.detail = detail(task, me);
    converted.needsYou = needsYou(task, me);
    converted.queued = queued(task);
    converted.updated = c.ages.ago(task.updatedAt);
    const int created = day(task.createdAt, c.ages.now());
    converted.span = DayRange{created, std::max(created, day(task.updatedAt, c.ages.now())) + 1};
    converted.activity = activity(c);
    converted.approvals = c.people(task.approvals);
    converted.reviews = c.people(task.reviews);
    converted.requested = c.people(task.requested);
    converted.comments = comments(c);
    converted.changeRequests = changeRequests(c);
}

void setPlanAndProofs(ZezuzozTask& converted, const Conversion& c)
{
    const Wire::Task& task = c.task;
    converted.progress = progress(task);
    for (const auto& step : task.plan)
        converted.plan.push_back(planStep(step, task.state));
    converted.planVersion = std::max(count(task.planVersion), 1);
    converted.approvalsNeeded = count(task.approvalsNeeded);
    if (task.question) {
        converted.question = task.question->text;
        converted.questionOptions = task.question->options;
    }
    converted.doneWhen = doneWhen(c);
    if (std::optional<AutoReview> review = autoReview(c))
        converted.autoReview = std::move(*review);
    if (task.hand)
        converted.hand = hand(*task.hand, c.person(task.hand->assignee), c.ages);
    for (const auto& each : task.mockups)
        converted.mockups.push_back(mockup(each));
}

void setChangeAndRisk(ZezuzozTask& converted, const Wire::Task& task)
{
    if (task.diff)
        converted.diff = LineCounts{count(task.diff->added), count(task.diff->removed)};
    if (task.pr) {
        converted.pr = pullRequest(*task.pr, task.state);
        converted.pushed = task.pr->head;
    }
    converted.checksFailing = converted.pr && std::ranges::any_of(converted.pr->checks, [](const CICheck& check) {
        return check.status == CICheck::Status::failed;
    });
    converted.liveLog = liveLog(task);
    converted.footprint = footprint(task);
    converted.diffKey = diffKey(task);
    if (task.risk) {
        converted.areas = task.risk->areas;
        converted.plannedRisk = riskLevel(task.risk->level);
    }
    converted.riskFactors = riskFactors(task);
    converted.classifierReview = task.classification && task.classification->humanReview;
    if (task.mergeForecast)
        converted.mergeForecast = mergeForecast(*task.mergeForecast);
}

void setPlacementAndLinks(ZezuzozTask& converted, const Wire::Task& task)
{
    converted.builder = task.agent;
    converted.model = task.model;
    converted.machine = task.machine;
    converted.requires_ = task.requires_.value_or(std::vector<std::string>{});
    converted.appleChecks = task.appleChecks;
    converted.checksNotRun = task.checksNotRun.value_or(std::vector<Wire::TaskNotRun>{});
    converted.gitBranch = task.branch;
    converted.splitFrom = task.splitFrom;
    converted.scoutedFrom = task.scoutedFrom;
    converted.followUpOf = task.followUpOf;
    converted.suggestedTitle = task.suggestedTitle;
    converted.effort = task.effort;
    if (task.priority)
        converted.priority = std::string(task.priority->rawValue());
    converted.after = task.after;
    converted.followUps = followUps(task);
    converted.shareable = task.shareable;
    for (const auto& each : task.tickets)
        converted.tickets.push_back(ticket(each));
    converted.intakeID = task.intake;
    converted.diagrams = task.diagrams;
    converted.artifacts = task.artifacts;
    converted.stages = task.stages;
    converted.createdAtMs = task.createdAt;
    converted.queueRank = task.queueRank.value_or(static_cast<double>(task.createdAt));
    converted.draftRank = task.draftRank.value_or(static_cast<double>(task.createdAt));
    converted.startAt = optionalDate(task.startAt);
    converted.mergeAt = optionalDate(task.mergeAt);
    converted.mergeFrom = mergeFrom(task);
}

} // namespace

RiskLevel riskLevel(const Wire::RiskLevel& level)
{
    if (level == Wire::RiskLevel::low)
        return RiskLevel::low;
    if (level == Wire::RiskLevel::high)
        return RiskLevel::high;
    return RiskLevel::medium;
}

ZezuzozTask task(const Wire::Task& task, const std::vector<Wire::Goal>& goals, const std::vector<Wire::Member>& members,
    const std::optional<std::string>& me, TimePoint now)
{
    const Ages ages(now);
    const Conversion conversion{task, members, ages};
    const Wire::Goal* goal = goalWithID(goals, task.goal);
    ZezuzozTask converted;
    converted.id = task.id;
    converted.goalID = task.goal;
    converted.goalName = goal ? goal->name : std::string("No goal");
    converted.title = task.title;
    converted.state = state(task.state);
    converted.brief = task.brief;
    converted.spec = task.brief;
    converted.repo = repo(task, goal);
    setPeopleAndLines(converted, conversion, me);
    setPlanAndProofs(converted, conversion);
    setChangeAndRisk(converted, task);
    setPlacementAndLinks(converted, task);
    converted.agesTrueUntil = ages.trueUntil();
    return converted;
}

} // namespace LiveAdapter
