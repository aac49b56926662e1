// The follow-up task made from picked findings: the worked example byte for byte, the 72-character
// cut by user-perceived characters, the goal vote and the common area, as tables.

#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>

#include <gtest/gtest.h>

namespace findingstasktest {
namespace {

using Row = Wire::StatsFindingRow;

Row row(std::string task, Wire::FindingKind kind, Wire::Severity severity, std::string text, std::string area = "src", std::uint32_t round = 1,
        std::optional<std::string> file = std::nullopt)
{
    Row made;
    made.task = std::move(task);
    made.kind = std::move(kind);
    made.severity = std::move(severity);
    made.text = std::move(text);
    made.area = std::move(area);
    made.raisedIn = round;
    made.file = std::move(file);
    return made;
}

// A task in the goal of this id; its shown name differs, so a vote that counted names would be seen.
ZezuzozTask inGoal(std::string id, std::string goal)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.goalName = goal.empty() ? "" : "Goal " + goal;
    task.goalID = std::move(goal);
    return task;
}

TEST(FindingsTaskTests, TheWorkedExampleByteForByte)
{
    const std::vector<Row> rows{
        row("T-7", Wire::FindingKind::code, Wire::Severity::minor, "Retry loop never backs off\nwhen the socket drops", "src/net", 2),
        row("T-9", Wire::FindingKind::proof, Wire::Severity::blocker, "", "src/net/tests", 1)};
    const std::vector<ZezuzozTask> tasks{inGoal("T-7", "goal-offline"), inGoal("T-9", "goal-billing")};
    EXPECT_EQ(FindingsTask::goal(rows, tasks), "goal-offline");
    EXPECT_EQ(FindingsTask::title(rows), "Fix 2 review findings in src/net");
    EXPECT_EQ(FindingsTask::body(rows),
              "2 review findings to resolve, picked from Statistics \u203A Review findings.\n"
              "\n"
              "## Findings\n"
              "- **Blocker \u00B7 proof**: (no text kept) (from T-9, round 1)\n"
              "- **Minor \u00B7 code**: Retry loop never backs off when the socket drops (from T-7, round 2)\n"
              "\n"
              "## Done when\n"
              "- [ ] Resolve: Blocker proof finding from T-9 (T-9)\n"
              "- [ ] Resolve: Retry loop never backs off (T-7)");
}

TEST(FindingsTaskTests, ShortTextCutsAtAWordByUserPerceivedCharacters)
{
    const std::string seventyTwo(72, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string shortText;
    };
    const std::vector<Case> cases{
        {"72 characters stay", seventyTwo, seventyTwo},
        {"73 are cut", seventyTwo + "b", seventyTwo + "\u2026"},
        {"the worked cut", "Handle the reconnect timer and the backoff cap for the socket layer, retries and the jitter too",
         "Handle the reconnect timer and the backoff cap for the socket layer\u2026"},
        {"a short line keeps its hyphen", "- short", "- short"},
        {"a long one loses it", "-" + std::string(80, 'x'), std::string(71, 'x') + "\u2026"},
        {"blank lines before are skipped", "\n\r\n  First line  \nSecond", "First line"},
        {"spaces only fall back", "   ", "Major code finding from T-1"},
        {"accents count once", std::string(70, 'a') + "\u00e9\u0301\u00e9\u0301zz", std::string(70, 'a') + "\u00e9\u0301\u00e9\u0301\u2026"},
        {"emoji count once", std::string(71, 'a') + "\U0001F600\U0001F600", std::string(71, 'a') + "\U0001F600\u2026"},
        {"a line separator ends the line", "One\u2028Two", "One"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(FindingsTask::shortText(row("T-1", Wire::FindingKind::code, Wire::Severity::major, each.text), 72), each.shortText) << each.name;
    EXPECT_EQ(FindingsTask::shortText(row("T-1", Wire::FindingKind::other("nit kind"), Wire::Severity::other("nit"), ""), 72),
              "Nit nit kind finding from T-1");
}

TEST(FindingsTaskTests, OrderGoalAndAreaFollowTheirRules)
{
    const auto sev = [](const char* raw) { return Wire::Severity::fromRaw(raw); };
    const std::vector<Row> mixed{row("A", Wire::FindingKind::code, sev("minor"), "1"), row("B", Wire::FindingKind::code, sev("nit"), "2"),
        row("C", Wire::FindingKind::risk, sev("blocker"), "3"), row("D", Wire::FindingKind::scope, sev("minor"), "4"),
        row("E", Wire::FindingKind::code, sev("odd"), "5")};
    std::vector<std::string> order;
    for (const Row& each : FindingsTask::ordered(mixed))
        order.push_back(each.task);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "D", "B", "E"}));

    const auto areas = [](std::vector<std::string> list) {
        std::vector<Row> rows;
        for (auto& area : list)
            rows.push_back(row("T", Wire::FindingKind::code, Wire::Severity::minor, "x", area));
        return FindingsTask::commonArea(rows);
    };
    EXPECT_EQ(areas({"src/net", "src/network"}), "src");
    EXPECT_EQ(areas({"/src//net/", "src/net/a"}), "src/net");
    EXPECT_EQ(areas({"(no file)", "(root)"}), std::nullopt);
    EXPECT_EQ(areas({"lib", "src"}), std::nullopt);
    EXPECT_EQ(areas({"(no file)", "lib/a"}), "lib/a");
    EXPECT_EQ(areas({"///"}), std::nullopt);

    const std::vector<ZezuzozTask> tasks{inGoal("B1", "billing"), inGoal("O1", "offline"), inGoal("E1", ""), inGoal("B1", "other")};
    const auto voted = [&](std::vector<std::string> ids) {
        std::vector<Row> rows;
        for (auto& id : ids)
            rows.push_back(row(id, Wire::FindingKind::code, Wire::Severity::minor, "x"));
        return FindingsTask::goal(rows, tasks);
    };
    EXPECT_EQ(voted({"O1", "B1", "B1", "O1", "B1"}), "billing");
    EXPECT_EQ(voted({"O1", "B1", "B1", "O1"}), "offline") << "a tie goes to the goal met first";
    EXPECT_EQ(voted({"E1", "gone"}), std::nullopt);

    EXPECT_EQ(FindingsTask::title({}), "Fix 0 review findings");
    EXPECT_EQ(FindingsTask::body({}), "0 review findings to resolve, picked from Statistics \u203A Review findings.\n\n## Findings\n\n## Done when");
    const Row one = row("T-3", Wire::FindingKind::risk, Wire::Severity::major, "Token kept in logs", "src", 2, "src/net/retry.txt");
    EXPECT_EQ(FindingsTask::title({one}), "Token kept in logs");
    EXPECT_EQ(FindingsTask::body({one}), "A review finding to resolve, picked from Statistics \u203A Review findings.\n\n## Findings\n"
                                         "- **Major \u00B7 risk** `src/net/retry.txt`: Token kept in logs (from T-3, round 2)\n\n## Done when\n"
                                         "- [ ] Resolve: Token kept in logs (T-3)");
}

} // namespace
} // namespace findingstasktest
