#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <QTime>

#include <algorithm>

namespace ZezuzozData {

namespace {

// Day 0 of the sample organisation's timeline.
constexpr int sampleStartYear = 2026;
constexpr int sampleStartMonth = 10;
constexpr int sampleStartDay = 13;

const std::vector<Goal>& goalSource(const LiveData& live)
{
    return live.goals() ? *live.goals() : seedGoals();
}

Agent agentPersona(std::string name, ColorPair color)
{
    return Agent{std::move(name), color, false, std::nullopt, false};
}

} // namespace

const Agent& me()
{
    static const Agent person{"Linnea Dorvan", ColorPair::fromHex(0xD9488F, 0xF07AB4), true, "ldorvan", false};
    return person;
}

const Agent& oskar()
{
    static const Agent person{"Oskar", ColorPair::fromHex(0xE0662F, 0xFF8A5B), true, "oskarv", false};
    return person;
}

const Agent& pebblecat()
{
    static const Agent person{"pebblecat", ColorPair::fromHex(0x59636E, 0x8B949E), true, "pebblecat", false};
    return person;
}

const Agent& reviewer()
{
    static const Agent agent = agentPersona("Zadaraza", Palette::reviewing);
    return agent;
}

const Agent& bot()
{
    static const Agent agent = agentPersona("Tarvo", Palette::accent);
    return agent;
}

const std::vector<Agent>& agents()
{
    static const std::vector<Agent> list{
        agentPersona("Tarvo-1", Palette::awaitingApproval),
        agentPersona("Tarvo-2", Palette::building),
        agentPersona("Tarvo-3", Palette::planning),
        agentPersona("Tarvo-4", Palette::planning),
        agentPersona("Tarvo-5", Palette::building),
    };
    return list;
}

const std::vector<Goal>& seedGoals()
{
    static const std::vector<Goal> goals{
        {"Auth overhaul", Palette::merged, 32, me(),
            "Move every surface to rotating sessions, passkeys and enterprise SSO ahead of the Q1 security review.",
            false, {}, std::nullopt, true, "goal-auth"},
        {"Billing v2", Palette::building, 25, oskar(),
            "Usage-based pricing with clean proration, idempotent webhooks and invoices customers can actually read.",
            false, {}, std::nullopt, true, "goal-billing"},
        {"Onboarding revamp", Palette::planning, 39, me(),
            "Get a new workspace from sign-up to first merged task in under ten minutes.", false, {}, std::nullopt,
            true, "goal-onboarding"},
        {"Performance budget", Palette::awaitingApproval, 18, me(),
            "Hold cold start under 300ms and the main bundle under 250kb, enforced in CI.", false, {}, std::nullopt,
            true, "goal-performance"},
        {"Docs site", Palette::reviewing, 46, oskar(),
            "A searchable docs site with generated API reference and live examples.", false, {}, std::nullopt, true, "goal-docs"},
    };
    return goals;
}

const std::vector<Presence>& seedPresence()
{
    static const std::vector<Presence> presence{{me(), std::nullopt}, {oskar(), "ATL-147"}};
    return presence;
}

const std::map<std::string, PersonStatus>& seedStatus()
{
    static const std::map<std::string, PersonStatus> status{
        {"Oskar", {"\U0001F3A7", "Heads down on releases", std::nullopt, PersonStatus::Kind::custom}},
    };
    return status;
}

const std::map<std::string, RiskAcceptance>& seedAcceptances()
{
    static const std::map<std::string, RiskAcceptance> acceptances{
        {"goal-docs",
            {RiskLevel::medium, oskar(), "Oct 20", "Docs deploys are isolated from the app; worst case is a bad page."}},
    };
    return acceptances;
}

const std::map<std::string, int>& seedLastViewed()
{
    static const std::map<std::string, int> minutes{{"ATL-147", 25}, {"ATL-144", 60}, {"ATL-141", 90}, {"ATL-158", 30}};
    return minutes;
}

const std::vector<Note>& seedNotes()
{
    static const std::vector<Note> notes{
        {QUuid::createUuid(), "Session hardening ideas",
            "Things that came up while prepping for the security review:\n\n"
            "- Bind refresh tokens to a device fingerprint\n"
            "- Shorter access tokens for admins (5 min?)\n"
            "- Log every token-family revocation with the reason\n"
            "- Rate-limit the refresh endpoint separately from login\n\n"
            "> @oskarv can the mobile app handle 5 minute access tokens?",
            "12m", std::nullopt},
        {QUuid::createUuid(), "Billing edge cases from support",
            "1. Downgrading mid-cycle shows a negative invoice line\n"
            "2. Changing the billing email drops the tax ID\n"
            "3. Webhook retries apply a credit twice\n\n"
            "BIL-91 should fix the third one once idempotency keys land.",
            "2h", std::nullopt},
        {QUuid::createUuid(), "Q1 security review checklist",
            "## Must have\n"
            "- [x] CSRF on every form post\n"
            "- [x] Password reset tokens expire\n"
            "- [ ] Refresh-token rotation\n"
            "- [ ] SSO for enterprise orgs\n\n"
            "## Nice to have\n"
            "- [ ] Passkeys",
            "1d", std::nullopt},
    };
    return notes;
}

const std::vector<InboxItem>& seedInbox()
{
    using Kind = InboxItem::Kind;
    static const std::vector<InboxItem> inbox{
        {Kind::mention, "ATL-147", me(),
            "Oskar: \u201Ccan we keep the old refresh endpoint around for one release?\u201D", "3m"},
        {Kind::approval, "ATL-147", me(), "Plan v2 \u00B7 Oskar approved \u00B7 needs 1 more", "4m"},
        {Kind::approval, "BIL-88", oskar(), "Tarvo-2 wrote a 5-step plan with a data migration", "18m"},
        {Kind::approval, "ATL-152", oskar(), "Tarvo-1 wrote a 4-step plan", "26m"},
        {Kind::approval, "PRF-14", me(), "Tarvo-1 wrote a 3-step plan", "1h"},
        {Kind::question, "ATL-160", me(), "Auto-provision SAML users, or require an invite?", "12m"},
        {Kind::failing, "BIL-91", oskar(), "webhook-replay and e2e/checkout failing", "8m"},
        {Kind::failing, "ATL-150", me(), "e2e/sign-out timed out after 30s", "35m"},
        {Kind::review, "ONB-19", me(), "+88 \u221214 \u00B7 all checks passed", "40m"},
        {Kind::review, "ATL-141", me(), "+170 \u2212128 \u00B7 all checks passed \u00B7 high risk", "1h"},
        {Kind::review, "PRF-12", me(), "+61 \u2212140 \u00B7 e2e still running", "2h"},
    };
    return inbox;
}

std::vector<Agent> people(const LiveData& live)
{
    if (live.people())
        return *live.people();
    return {me(), oskar()};
}

Goal goal(const LiveData& live, const std::string& id)
{
    const auto& goals = goalSource(live);
    const auto found = std::ranges::find(goals, id, &Goal::id);
    if (found != goals.end())
        return *found;
    return Goal{"No goal", Palette::textMuted, std::nullopt, me(), {}, false, {}, std::nullopt, true, id};
}

void joinSampleGoal(ZezuzozTask& task, const std::string& name)
{
    const auto& goals = seedGoals();
    const auto found = std::ranges::find(goals, name, &Goal::name);
    task.goalName = name;
    task.goalID = found != goals.end() ? found->id : std::string();
}

Goal goalNamed(const LiveData& live, const std::string& name)
{
    const auto& goals = goalSource(live);
    const auto found = std::ranges::find(goals, name, &Goal::name);
    if (found != goals.end())
        return *found;
    return Goal{name, Palette::textMuted, std::nullopt, me(), {}, false, {}, std::nullopt, true};
}

std::vector<Goal> activeGoals(const LiveData& live)
{
    std::vector<Goal> active;
    std::ranges::copy_if(goalSource(live), std::back_inserter(active), [](const Goal& goal) { return !goal.archived; });
    return active;
}

bool hasActiveGoals(const LiveData& live)
{
    return !std::ranges::all_of(goalSource(live), &Goal::archived);
}

QDateTime timelineStart(const LiveData& live, const QDateTime& now)
{
    if (live.goals()) {
        const QDate today = now.toLocalTime().date();
        return QDateTime(today.addDays(-liveToday), QTime(0, 0), Qt::LocalTime);
    }
    return QDateTime(QDate(sampleStartYear, sampleStartMonth, sampleStartDay), QTime(0, 0), Qt::LocalTime);
}

std::optional<std::string> dueLabel(const Goal& goal, const LiveData& live, const QDateTime& now,
                                    const QLocale& locale)
{
    if (!goal.dueOffset)
        return std::nullopt;
    const QDate due = timelineStart(live, now).date().addDays(*goal.dueOffset);
    return locale.toString(due, QStringLiteral("MMM d")).toStdString();
}

} // namespace ZezuzozData
