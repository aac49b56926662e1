#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace sessionscript {

namespace {

using namespace SessionScript;

const std::string why = "Because the billing handlers also check the workspace plan, and withAuth didn't support that yet. "
                        "I can add a plan option to it if you want.";
const std::string stopped = "Stopped. Nothing is half-written; the last change is saved. Tell me what to do next.";
const std::string testing = "Running the full auth suite now instead of just the touched files.";
const std::string understood = "Understood. I'll do that next and note it in the plan so the reviewer sees why.";

Agent agentNamed(std::string name)
{
    return Agent{std::move(name), {}, false, std::nullopt, false};
}

ZezuzozTask taskWith(std::string id, std::optional<Agent> agent)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.agent = std::move(agent);
    task.detail = "Writing the migration";
    return task;
}

std::string textOf(const TermLine& line)
{
    if (const auto* text = std::get_if<TermLine::Text>(&line.line))
        return text->text;
    if (const auto* tool = std::get_if<TermLine::Tool>(&line.line))
        return tool->name + "(" + tool->detail + ")";
    return std::get<TermLine::Question>(line.line).text;
}

TEST(SessionScript, TrimmingTakesSpacesAndTabsButKeepsLineBreaks)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""}, {"   ", ""}, {"\t \t", ""}, {"  Why?  ", "Why?"}, {"\tgo on\t", "go on"},
        {"keep this\n", "keep this\n"}, {"\n  lead", "\n  lead"}, {"a  b", "a  b"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(trimmed(given), expected) << '"' << given << '"';
}

TEST(SessionScript, TheFirstMatchingRuleGivesTheReply)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Why?", why}, {"why not test it", why}, {"WAIT a moment", stopped}, {"please stop", stopped},
        {"stop and test", stopped}, {"run the tests", testing}, {"ship it", understood}, {"", understood},
    };
    for (const auto& [said, expected] : cases)
        EXPECT_EQ(reply(said), expected) << said;
}

TEST(SessionScript, AnAnswerStartingWithAutoLandsInTheDefaultTeam)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Auto-provision them into the org's default team", "land in the default team"},
        {"AUTO", "land in the default team"}, {"auto", "land in the default team"},
        {"Require an invite first", "follow that rule"}, {"Let it auto-provision", "follow that rule"}, {"", "follow that rule"},
    };
    for (const auto& [option, ending] : cases)
        EXPECT_EQ(answerFollowUp(option), "Got it. Updating step 4 so SAML users " + ending + ", then I'll finish the plan.") << option;
}

TEST(SessionScript, WheelLinesNameTheAgentOrAStandIn)
{
    const Agent& me = ZezuzozData::me();
    EXPECT_EQ(tookWheelLine(me, agentNamed("Tarvo-4")), "Linnea took the wheel · Tarvo-4 paused after its current tool call");
    EXPECT_EQ(tookWheelLine(me, std::nullopt), "Linnea took the wheel · agent paused after its current tool call");
    EXPECT_EQ(handedBackLine(agentNamed("Tarvo-4")), "Handed back to Tarvo-4 · it picks up from your last message");
    EXPECT_EQ(handedBackLine(std::nullopt), "Handed back to Agent · it picks up from your last message");
    EXPECT_EQ(handedBackActivity(std::nullopt), "Handed the session back to Agent");
}

TEST(SessionScript, OnlyTheTarvo5PersonaRunsCodex)
{
    const std::vector<std::pair<std::optional<Agent>, std::string>> cases{
        {agentNamed("Tarvo-5"), "codex"}, {agentNamed("tarvo-5"), "claude"}, {agentNamed("Tarvo-4"), "claude"}, {std::nullopt, "claude"},
    };
    for (const auto& [agent, cli] : cases)
        EXPECT_EQ(agentCommand(taskWith("X-1", agent)), cli) << (agent ? agent->name : "none");
}

TEST(SessionScript, TranscriptsOpenWithTheirBannerAndKnownLength)
{
    struct Case {
        std::string id;
        std::size_t count;
        std::string banner;
    };
    const std::vector<Case> cases{
        {"ATL-144", 15, "codex · ~/tarvo/worktrees/atl-144 · Tarvo-5"},
        {"ATL-160", 7, "codex · ~/tarvo/worktrees/atl-160 · Tarvo-5"},
        {"BIL-93", 4, "codex · ~/tarvo/worktrees/bil-93 · Tarvo-5"},
        {"atl-144", 4, "codex · ~/tarvo/worktrees/atl-144 · Tarvo-5"},
    };
    for (const auto& c : cases) {
        const auto lines = transcript(taskWith(c.id, agentNamed("Tarvo-5")), "codex");
        ASSERT_EQ(lines.size(), c.count) << c.id;
        EXPECT_EQ(lines.front(), (TermLine{TermLine::Text{TermLine::Kind::banner, c.banner}})) << c.id;
    }
}

TEST(SessionScript, TheMiddlewareTranscriptKeepsItsExactTexts)
{
    const auto lines = transcript(taskWith("ATL-144", std::nullopt), "claude");
    EXPECT_EQ(textOf(lines[0]), "claude · ~/tarvo/worktrees/atl-144 · agent");
    EXPECT_EQ(textOf(lines[4]), "Search(requireSession\\( in app/api/billing)");
    EXPECT_EQ(textOf(lines[9]), "-  if (session.role !== \"billing_admin\") return forbidden()");
    std::string dots;
    for (int i = 0; i < 43; ++i)
        dots += "\u00B7";
    EXPECT_EQ(textOf(lines[13]), "  \u23BF  " + dots + " 31 passed (4.1s)");
}

TEST(SessionScript, TheSsoTranscriptEndsInItsQuestion)
{
    const auto lines = transcript(taskWith("ATL-160", agentNamed("Tarvo-4")), "claude");
    const auto& question = std::get<TermLine::Question>(lines.back().line);
    EXPECT_EQ(question.text, "How should users who sign in through SAML join the org?");
    EXPECT_EQ(question.options, (std::vector<std::string>{"Auto-provision them into the org's default team",
                                    "Require an invite first, and show \"ask your admin\"", "Let each org choose in its SSO settings"}));
}

TEST(SessionScript, OtherTasksReadTheirActiveStepOrTheReadme)
{
    auto task = taskWith("ONB-21", std::nullopt);
    EXPECT_EQ(textOf(transcript(task, "claude")[1]), "Writing the migration");
    EXPECT_EQ(textOf(transcript(task, "claude")[2]), "Read(README.md)");
    task.liveLog = "Editing the seed script";
    task.plan = {PlanStep{"one", "a.ts", {}, PlanStep::Progress::done}, PlanStep{"two", "b.ts", {}, PlanStep::Progress::active},
        PlanStep{"three", "c.ts", {}, PlanStep::Progress::active}};
    EXPECT_EQ(textOf(transcript(task, "claude")[1]), "Editing the seed script");
    EXPECT_EQ(textOf(transcript(task, "claude")[2]), "Read(b.ts)");
}

TEST(SessionScript, PlacementSkipsReviewsAndTakesTheFirstMachine)
{
    Machine first;
    first.id = "first";
    first.sessions = {Session{"A-1", Session::Kind::team, "1m", true, std::nullopt}};
    Machine second;
    second.id = "second";
    second.sessions = {Session{"A-1", Session::Kind::lent, "1m", false, std::nullopt}};
    const std::vector<Machine> machines{first, second};
    const Placement where = placement(machines, "A-1");
    ASSERT_NE(where.machine, nullptr);
    EXPECT_EQ(where.machine->id, "second");
    EXPECT_EQ(where.session->kind, Session::Kind::lent);
    EXPECT_EQ(placement(machines, "A-2").machine, nullptr);
}

TEST(SessionScript, DrivingNeedsASessionAndAClaimOnIt)
{
    const Agent& me = ZezuzozData::me();
    const Agent& other = ZezuzozData::oskar();
    // Someone else who shows the same name: a claim is by login, never by name.
    Agent namesake = me;
    namesake.github = "someone-else";
    struct Case {
        bool placed;
        const Agent* taskOwner;
        const Agent* machineOwner;
        Session::Kind kind;
        bool expected;
    };
    const std::vector<Case> cases{
        {false, &me, &me, Session::Kind::team, false},
        {true, &me, &other, Session::Kind::personal, true},
        {true, &other, &me, Session::Kind::personal, true},
        {true, &other, &other, Session::Kind::team, true},
        {true, &other, &other, Session::Kind::lent, true},
        {true, &other, &other, Session::Kind::personal, false},
        {true, &namesake, &namesake, Session::Kind::personal, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto task = taskWith("A-1", std::nullopt);
        task.owner = *c.taskOwner;
        Machine machine;
        machine.owner = *c.machineOwner;
        Session session{"A-1", c.kind, "1m", false, std::nullopt};
        const Placement where = c.placed ? Placement{&machine, &session} : Placement{};
        EXPECT_EQ(canDrive(task, where, me), c.expected) << "case " << i;
    }
}

TEST(SessionScript, TheTeammateWatchesWhenViewingOrOwning)
{
    auto task = taskWith("A-1", std::nullopt);
    task.owner = ZezuzozData::me();
    EXPECT_EQ(watchers(task).size(), 1u);
    EXPECT_EQ(watchingText(watchers(task).size()), "watching");
    task.viewers = {ZezuzozData::oskar()};
    EXPECT_EQ(watchers(task), (std::vector<Agent>{ZezuzozData::me(), ZezuzozData::oskar()}));
    EXPECT_EQ(watchingText(2), "2 watching");
    task.viewers.clear();
    task.owner = ZezuzozData::oskar();
    EXPECT_EQ(watchers(task).size(), 2u);
}

TEST(SessionScript, TheAttachCommandQuotesWhatAShellWouldReadDifferently)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"studio", "ATL-144", "ssh studio -t tmux attach -t tarvo:atl-144"},
        {"", "ATL-1", "ssh  -t tmux attach -t tarvo:atl-1"},
        {"my box", "A-1", "ssh 'my box' -t tmux attach -t tarvo:a-1"},
        {"m", "A;rm -rf ~", "ssh m -t tmux attach -t 'tarvo:a;rm -rf ~'"},
        {"it's", "A-1", "ssh 'it'\\''s' -t tmux attach -t tarvo:a-1"},
        {"$(boom)", "A-1", "ssh '$(boom)' -t tmux attach -t tarvo:a-1"},
    };
    for (const auto& [machine, id, expected] : cases)
        EXPECT_EQ(attachCommand(machine, id), expected) << machine << " " << id;
}

} // namespace

} // namespace sessionscript
