#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>
#include <cctype>

namespace SessionScript {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string agentName(const std::optional<Agent>& agent, const char* fallback)
{
    return agent ? agent->name : std::string(fallback);
}

TermLine text(TermLine::Kind kind, std::string line)
{
    return TermLine{TermLine::Text{kind, std::move(line)}};
}

TermLine tool(std::string name, std::string detail)
{
    return TermLine{TermLine::Tool{std::move(name), std::move(detail)}};
}

TermLine banner(const std::string& cli, std::string_view folder, const ZezuzozTask& task)
{
    return text(TermLine::Kind::banner, cli + " · ~/tarvo/worktrees/" + std::string(folder) + " · " + agentName(task.agent, "agent"));
}

std::string repeated(std::string_view unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

std::vector<TermLine> middlewareTranscript(const ZezuzozTask& task, const std::string& cli)
{
    using K = TermLine::Kind;
    return {
        banner(cli, "atl-144", task),
        text(K::assistant, "Step 3 is done: 12 routes under /api/projects use withAuth now. Moving on to /api/billing."),
        tool("Read", "app/api/billing/invoices/route.ts"),
        text(K::output, "  ⎿  Read 84 lines"),
        tool("Search", "requireSession\\( in app/api/billing"),
        text(K::output, "  ⎿  Found 3 matches in 2 files"),
        text(K::assistant, "Both billing handlers check the session and then the role inline. Swapping them for withAuth({ role: \"billing_admin\" })."),
        tool("Update", "app/api/billing/invoices/route.ts"),
        text(K::removed, "-  const session = await requireSession(req)"),
        text(K::removed, "-  if (session.role !== \"billing_admin\") return forbidden()"),
        text(K::added, "+export const GET = withAuth({ role: \"billing_admin\" }, async (req, { session }) => {"),
        text(K::output, "  ⎿  Updated with 1 addition and 2 removals"),
        tool("Bash", "pnpm vitest run tests/auth --reporter=dot"),
        text(K::output, "  ⎿  " + repeated("·", 43) + " 31 passed (4.1s)"),
        text(K::assistant, "Tests still pass. Next: app/api/billing/plans/route.ts."),
    };
}

std::vector<TermLine> ssoTranscript(const ZezuzozTask& task, const std::string& cli)
{
    using K = TermLine::Kind;
    return {
        banner(cli, "atl-160", task),
        tool("Read", "lib/auth/sso/saml.ts"),
        text(K::output, "  ⎿  Read 212 lines"),
        tool("Read", "docs/adr/0007-teams-and-invites.md"),
        text(K::output, "  ⎿  Read 46 lines"),
        text(K::assistant, "Drafted 3 of 5 plan steps. The ADR says every member joins through an invite, but SAML sign-ins arrive without one."),
        TermLine{TermLine::Question{"How should users who sign in through SAML join the org?",
                                    {"Auto-provision them into the org's default team",
                                     "Require an invite first, and show \"ask your admin\"",
                                     "Let each org choose in its SSO settings"}}},
    };
}

std::string activeFile(const ZezuzozTask& task)
{
    const auto active = std::ranges::find(task.plan, std::optional(PlanStep::Progress::active), &PlanStep::progress);
    return active == task.plan.end() ? std::string("README.md") : active->file;
}

std::vector<TermLine> genericTranscript(const ZezuzozTask& task, const std::string& cli)
{
    return {
        banner(cli, lowerID(task.id), task),
        text(TermLine::Kind::assistant, task.liveLog.value_or(task.detail)),
        tool("Read", activeFile(task)),
        text(TermLine::Kind::output, "  ⎿  Read 120 lines"),
    };
}

bool isShellSafe(unsigned char c)
{
    return std::isalnum(c) || std::string_view("@%+=:,./_-").find(char(c)) != std::string_view::npos;
}

} // namespace

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string reply(std::string_view text)
{
    const std::string said = lower(text);
    if (contains(said, "why"))
        return "Because the billing handlers also check the workspace plan, and withAuth didn't support that yet. "
               "I can add a plan option to it if you want.";
    if (contains(said, "stop") || contains(said, "wait"))
        return "Stopped. Nothing is half-written; the last change is saved. Tell me what to do next.";
    if (contains(said, "test"))
        return "Running the full auth suite now instead of just the touched files.";
    return "Understood. I'll do that next and note it in the plan so the reviewer sees why.";
}

std::string answerFollowUp(std::string_view option)
{
    const std::string ending = lower(option).starts_with("auto") ? "land in the default team" : "follow that rule";
    return "Got it. Updating step 4 so SAML users " + ending + ", then I'll finish the plan.";
}

std::string tookWheelLine(const Agent& me, const std::optional<Agent>& agent)
{
    return me.firstName() + " took the wheel · " + agentName(agent, "agent") + " paused after its current tool call";
}

std::string handedBackLine(const std::optional<Agent>& agent)
{
    return "Handed back to " + agentName(agent, "Agent") + " · it picks up from your last message";
}

std::string handedBackActivity(const std::optional<Agent>& agent)
{
    return "Handed the session back to " + agentName(agent, "Agent");
}

std::string agentCommand(const ZezuzozTask& task)
{
    return task.agent && task.agent->name == "Tarvo-5" ? "codex" : "claude";
}

std::vector<TermLine> transcript(const ZezuzozTask& task, const std::string& cli)
{
    if (task.id == "ATL-144")
        return middlewareTranscript(task, cli);
    if (task.id == "ATL-160")
        return ssoTranscript(task, cli);
    return genericTranscript(task, cli);
}

Placement placement(const std::vector<Machine>& machines, std::string_view taskID)
{
    for (const auto& machine : machines)
        for (const auto& session : machine.sessions)
            if (session.taskID == taskID && !session.isReview)
                return {&machine, &session};
    return {};
}

bool canDrive(const ZezuzozTask& task, const Placement& where, const Agent& me)
{
    if (!where.machine || !where.session)
        return false;
    return isSameMember(task.owner, me) || isSameMember(where.machine->owner, me) || where.session->kind != Session::Kind::personal;
}

std::vector<Agent> watchers(const ZezuzozTask& task)
{
    std::vector<Agent> people{ZezuzozData::me()};
    const Agent& teammate = ZezuzozData::oskar();
    if (includesMember(task.viewers, teammate) || isSameMember(task.owner, teammate))
        people.push_back(teammate);
    return people;
}

std::string watchingText(std::size_t count)
{
    return count == 1 ? std::string("watching") : std::to_string(count) + " watching";
}

std::string lowerID(std::string_view taskID)
{
    return lower(taskID);
}

std::string shellWord(std::string_view word)
{
    if (std::ranges::all_of(word, isShellSafe))
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string attachCommand(std::string_view machine, std::string_view taskID)
{
    return "ssh " + shellWord(machine) + " -t tmux attach -t " + shellWord("tarvo:" + lowerID(taskID));
}

} // namespace SessionScript
