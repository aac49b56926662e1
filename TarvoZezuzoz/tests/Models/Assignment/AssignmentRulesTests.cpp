// The filter popovers' rules (assign, builds-on, reviewers), the reviewers row's faces, the effort
// texts and the share popover's rows and links, as tables.

#include <TarvoZezuzoz/Models/Assignment/AssignRules.h>
#include <TarvoZezuzoz/Models/Assignment/BuildsOnRules.h>
#include <TarvoZezuzoz/Models/Assignment/EffortRules.h>
#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>
#include <TarvoZezuzoz/Models/Assignment/ReviewerRules.h>
#include <TarvoZezuzoz/Models/Assignment/ShareRules.h>

#include <gtest/gtest.h>

namespace {

Agent person(std::string name, std::optional<std::string> login)
{
    return Agent{.name = std::move(name), .isHuman = login.has_value(), .github = std::move(login)};
}

ZezuzozTask assignmentTask(std::string id, TaskState state = TaskState::backlog, std::vector<std::string> after = {}, std::string goal = "g")
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.title = "Title of " + made.id;
    made.state = state;
    made.goalID = std::move(goal);
    made.after = std::move(after);
    return made;
}

template <class Match>
std::vector<std::string> names(const std::vector<Match>& matches)
{
    std::vector<std::string> result;
    for (const Match& match : matches)
        result.push_back(match.person.name);
    return result;
}

std::vector<std::string> ids(const std::vector<const ZezuzozTask*>& tasks)
{
    std::vector<std::string> result;
    for (const ZezuzozTask* one : tasks)
        result.push_back(one->id);
    return result;
}

using Names = std::vector<std::string>;

TEST(FilterRules, TrimsSpacesAndTabsButNotLineBreaksAndHoldsTheHighlightInsideTheList)
{
    EXPECT_EQ(FilterRules::trimmedQuery(QStringLiteral(" \t\u00A0ada\u2003 ")), QStringLiteral("ada"));
    EXPECT_EQ(FilterRules::trimmedQuery(QStringLiteral("\nada\n")), QStringLiteral("\nada\n"));
    EXPECT_EQ(FilterRules::trimmedQuery(QStringLiteral("   ")), QString());
    struct Row { int highlighted, count, step, after; };
    for (const Row row : {Row{0, 3, -1, 0}, Row{2, 3, 1, 2}, Row{0, 3, 1, 1}, Row{0, 0, 1, 0}, Row{0, 0, -1, 0}, Row{5, 3, -1, 2}, Row{5, 3, 1, 2}})
        EXPECT_EQ(FilterRules::movedHighlight(row.highlighted, row.count, row.step), row.after) << row.highlighted << " " << row.count << " " << row.step;
    EXPECT_FALSE(FilterRules::highlights(3, 3));
    EXPECT_FALSE(FilterRules::highlights(-1, 3));
    EXPECT_TRUE(FilterRules::highlights(2, 3));
    EXPECT_TRUE(FilterRules::idLess("A-9", "a-10"));
    EXPECT_TRUE(FilterRules::nameLess("ada", "Bob"));
}

struct AssignCase {
    const char* name;
    std::optional<std::string> ownerLogin;
    std::string query;
    bool everyone;
    Names expected;
    std::optional<std::string> current;
};

TEST(AssignRules, OffersPeopleWithALoginOwnerFirstThenYouThenByName)
{
    const Agent me = person("Mia Me", "mia");
    const std::vector<Agent> people{person("zed Zulu", "zed"), me, person("Bot", std::nullopt), person("ada Lovelace", "ada"),
                                    person("Carl Owner", "carl"), person("Bea", "bea")};
    const AssignCase cases[] = {
        {"OwnerYouOthers", "carl", "", true, {"Carl Owner", "Mia Me", "ada Lovelace", "Bea", "zed Zulu"}, "Carl Owner"},
        {"YouOwnIt", "mia", "", true, {"Mia Me", "ada Lovelace", "Bea", "Carl Owner", "zed Zulu"}, "Mia Me"},
        {"OwnerWithoutLogin", std::nullopt, "", true, {"Mia Me", "ada Lovelace", "Bea", "Carl Owner", "zed Zulu"}, std::nullopt},
        {"OnlyYouWhenNotEveryone", "carl", "", false, {"Mia Me"}, std::nullopt},
        {"QueryInNameAnyCase", "carl", "LOVE", true, {"ada Lovelace"}, std::nullopt},
        {"QueryInLogin", "carl", "zed", true, {"zed Zulu"}, std::nullopt},
        {"AtIsNoPartOfTheLogin", "carl", "@ada", true, {}, std::nullopt},
        {"SpacesOnlyOfferEveryone", "carl", "   ", true, {"Carl Owner", "Mia Me", "ada Lovelace", "Bea", "zed Zulu"}, "Carl Owner"},
        {"WordBetweenSpaces", "carl", "  bea ", true, {"Bea"}, std::nullopt},
        {"AgentsNeverOffered", "carl", "Bot", true, {}, std::nullopt},
    };
    for (const AssignCase& row : cases) {
        ZezuzozTask owned = assignmentTask("A-1");
        owned.owner = person("Owner", row.ownerLogin);
        const auto matches = AssignRules::matches(owned, QString::fromStdString(row.query), row.everyone, people, me);
        EXPECT_EQ(names(matches), row.expected) << row.name;
        std::optional<std::string> current;
        for (const AssignMatch& match : matches)
            if (match.current)
                current = match.person.name;
        EXPECT_EQ(current, row.current) << row.name;
    }
    EXPECT_EQ(names(AssignRules::matches(assignmentTask("A-1"), QString(), true, {person("Ada", "ada"), person("Ada Again", "ada")}, me)), (Names{"Ada"}))
        << "one row per login, the first";
    EXPECT_EQ(names(AssignRules::matches(assignmentTask("A-1"), QStringLiteral("bean"), true, {person("Bean", "bean"), person("abel Bean", "abel")}, me)),
              (Names{"abel Bean", "Bean"}))
        << "one rank sorts by name, however closely each matches";
    EXPECT_TRUE(AssignRules::matches(assignmentTask("A-1"), QString(), false, {person("Ada", "ada")}, me).empty())
        << "nobody when you are not among the people";
    EXPECT_EQ(AssignRules::rowName(me, me), "Mia Me (you)");
    EXPECT_EQ(AssignRules::rowName(person("Mia Me", "other"), me), "Mia Me") << "a namesake is not you";
    EXPECT_EQ(AssignRules::noMatch(QStringLiteral(" x ")), QStringLiteral("No one matches \u2018 x \u2019"));
    EXPECT_EQ(AssignRules::noMatch(QString()), QStringLiteral("No one matches \u2018\u2019"));
}

TEST(BuildsOnRules, OffersOpenTasksOfTheGoalThatCloseNoCircleAtWorkFirstInIdOrder)
{
    std::vector<ZezuzozTask> tasks{
        assignmentTask("T-1", TaskState::backlog, {"T-2"}),
        assignmentTask("T-2", TaskState::backlog),
        assignmentTask("T-10", TaskState::building),
        assignmentTask("T-9", TaskState::reviewing),
        assignmentTask("T-3", TaskState::backlog),
        assignmentTask("T-4", TaskState::merged),
        assignmentTask("T-5", TaskState::cancelled),
        assignmentTask("T-6", TaskState::closed),
        assignmentTask("T-7", TaskState::backlog, {}, "other"),
        assignmentTask("T-8", TaskState::backlog, {"T-11"}),
        assignmentTask("T-11", TaskState::planning, {"T-1"}),
        assignmentTask("T-12", TaskState::backlog, {"T-13", "nowhere"}),
        assignmentTask("T-13", TaskState::backlog, {"T-12"}),
    };
    const ZezuzozTask& subject = tasks[0];
    EXPECT_EQ(ids(BuildsOnRules::matches(subject, QString(), tasks)), (Names{"T-9", "T-10", "T-3", "T-12", "T-13"}))
        << "not itself, not T-2 (waited on), not ended, not another goal's, not T-8 and T-11 (they wait on it)";
    EXPECT_EQ(ids(BuildsOnRules::matches(subject, QStringLiteral("  t-1 "), tasks)), (Names{"T-10", "T-12", "T-13"}));
    EXPECT_EQ(ids(BuildsOnRules::matches(subject, QStringLiteral("TITLE OF T-3"), tasks)), (Names{"T-3"}));
    EXPECT_EQ(BuildsOnRules::appended({"T-2"}, "T-3"), (Names{"T-2", "T-3"}));
    EXPECT_EQ(BuildsOnRules::noMatch(QStringLiteral("  zz ")), QStringLiteral("No open tasks match \u2018zz\u2019"));
    EXPECT_EQ(BuildsOnRules::noMatch(QStringLiteral("  ")), QStringLiteral("No other open tasks in this goal"));
    EXPECT_EQ(BuildsOnRules::title("T-1"), "T-1 builds on");
}

TEST(BuildsOnRules, TheFirstOfTwoTasksWithOneIdSuppliesTheWalk)
{
    const std::vector<ZezuzozTask> tasks{assignmentTask("A", TaskState::backlog), assignmentTask("B", TaskState::backlog, {"A"}), assignmentTask("B", TaskState::backlog, {})};
    const auto index = BuildsOnRules::indexOf(tasks);
    EXPECT_TRUE(BuildsOnRules::waitsOnTask("B", "A", index));
    EXPECT_FALSE(BuildsOnRules::waitsOnTask("A", "B", index));
    EXPECT_FALSE(BuildsOnRules::waitsOnTask("unknown", "A", index));
}

TEST(ReviewerRules, OffersEveryoneButTheOwnerRequestedFirstAndTogglesByLogin)
{
    ZezuzozTask reviewed = assignmentTask("R-1", TaskState::reviewing);
    reviewed.owner = person("Olga Owner", "olga");
    reviewed.requested = {person("Zoe", "zoe"), person("Olga Owner", "olga"), person("Gone", "gone")};
    reviewed.reviews = {person("bob", "bob")};
    const std::vector<Agent> people{person("Olga Owner", "olga"), person("bob", "bob"), person("Zoe", "zoe"), person("Amy", "amy"),
                                    person("Agent", std::nullopt), person("Éva", "eva")};
    EXPECT_EQ(names(ReviewerRules::matches(reviewed, QString(), people)), (Names{"Zoe", "Amy", "bob", "Éva"}));
    EXPECT_EQ(names(ReviewerRules::matches(reviewed, QStringLiteral(" B "), people)), (Names{"bob"}));
    EXPECT_EQ(names(ReviewerRules::matches(reviewed, QStringLiteral("Ev"), people)), (Names{"Éva"})) << "found by login";
    EXPECT_EQ(names(ReviewerRules::matches(reviewed, QStringLiteral("Eva "), people)), (Names{"Éva"}));
    EXPECT_TRUE(ReviewerRules::matches(reviewed, QStringLiteral("va Z"), people).empty());
    const auto matches = ReviewerRules::matches(reviewed, QString(), people);
    EXPECT_TRUE(matches[0].requested);
    EXPECT_EQ(ReviewerRules::toggle(matches[0]), (ReviewerRules::Toggle{{}, {"zoe"}}));
    EXPECT_EQ(ReviewerRules::toggle(matches[1]), (ReviewerRules::Toggle{{"amy"}, {}}));
    EXPECT_EQ(ReviewerRules::toggle({person("Agent", std::nullopt), false}), ReviewerRules::Toggle{});
    EXPECT_EQ(ReviewerRules::title(reviewed), "Request review from");
    EXPECT_TRUE(ReviewerRules::hasApproved(reviewed, person("Bob Again", "bob")));
    reviewed.state = TaskState::building;
    EXPECT_EQ(ReviewerRules::title(reviewed), "Request plan approval from");
    EXPECT_FALSE(ReviewerRules::hasApproved(reviewed, person("bob", "bob")));
}

struct FaceCase {
    const char* name;
    TaskState state;
    std::vector<Agent> requested, approvals, reviews;
    std::vector<std::pair<std::string, bool>> faces;
};

TEST(ReviewerRules, TheRowShowsEachPersonOnceAtTheirRequestTickedWhenApproved)
{
    const Agent ada = person("Ada", "ada");
    const Agent bob = person("Bob", "bob");
    const Agent planner = person("Planner", std::nullopt);
    const Agent builder = person("Builder", std::nullopt);
    const FaceCase cases[] = {
        {"Nobody", TaskState::building, {}, {}, {}, {}},
        {"AskedAndApprovedOnce", TaskState::building, {ada, bob}, {person("Ada again", "ada")}, {}, {{"Ada", true}, {"Bob", false}}},
        {"AskedTwice", TaskState::building, {ada, ada}, {}, {}, {{"Ada", false}}},
        {"PlanApproversWhileBuilding", TaskState::building, {}, {bob}, {ada}, {{"Bob", true}}},
        {"OnlyReviewsCountInReview", TaskState::reviewing, {}, {bob}, {ada}, {{"Ada", true}}},
        {"AgentsByName", TaskState::building, {planner}, {builder}, {}, {{"Planner", false}, {"Builder", true}}},
    };
    for (const FaceCase& row : cases) {
        ZezuzozTask shown = assignmentTask("R-1", row.state);
        shown.requested = row.requested;
        shown.approvals = row.approvals;
        shown.reviews = row.reviews;
        std::vector<std::pair<std::string, bool>> faces;
        for (const ReviewerFace& face : ReviewerRules::faces(shown))
            faces.emplace_back(face.person.name, face.approved);
        EXPECT_EQ(faces, row.faces) << row.name;
    }
    EXPECT_EQ(ReviewerRules::faceHelp({ada, true, "login:ada"}), "Ada: approved");
    EXPECT_EQ(ReviewerRules::faceHelp({ada, false, "login:ada"}), "Ada: review requested");
    for (const TaskState state : allTaskStates)
        EXPECT_EQ(ReviewerRules::offersGear(assignmentTask("X", state)), state != TaskState::merged && state != TaskState::cancelled && state != TaskState::closed);
}

TEST(EffortRules, TheMenuTheProgressAndTheHelpTexts)
{
    using Kind = EffortRules::MenuEntry::Kind;
    EXPECT_EQ(EffortRules::menu({}, std::nullopt), (std::vector<EffortRules::MenuEntry>{{Kind::newEffort, "New effort\u2026", false}}));
    EXPECT_EQ(EffortRules::menu({"Auth", "auth"}, "Auth"),
              (std::vector<EffortRules::MenuEntry>{{Kind::effort, "Auth", true}, {Kind::effort, "auth", false}, {Kind::divider, "", false},
                                                   {Kind::newEffort, "New effort\u2026", false}, {Kind::none, "None", false}}));
    EXPECT_EQ(EffortRules::label(std::nullopt), "None");
    EXPECT_EQ(EffortRules::pickerHelp("Sign-in"), "The bigger effort it's part of, shared with other tasks in Sign-in");
    EXPECT_EQ(EffortRules::progress({assignmentTask("a", TaskState::merged), assignmentTask("b", TaskState::building), assignmentTask("c", TaskState::cancelled)}), "1 of 2 merged");
    EXPECT_EQ(EffortRules::progress({assignmentTask("a", TaskState::closed), assignmentTask("c", TaskState::cancelled)}), "0 of 0 merged");
    EXPECT_EQ(EffortRules::rowHelp(assignmentTask("A-1", TaskState::awaitingApproval)), "A-1 \u00B7 Awaiting approval");
    EXPECT_EQ(EffortRules::chipHelp("Auth"), "Part of the Auth effort");
}

TEST(ShareRules, OnlineFirstByLoginInCodePointOrderWithTheirStatus)
{
    const std::vector<Wire::Member> members{{.login = "zoe", .role = "member"}, {.login = "adam", .role = "admin"}, {.login = "Bob", .role = "Admin"}};
    const std::vector<Wire::Presence> online{{.login = "zoe", .viewing = "A-1", .mobile = true}, {.login = "Bob"}};
    const auto rows = ShareRules::rows(members, online, [](const std::string& login) { return person(login + " Name", login); });
    std::vector<std::string> logins;
    for (const ShareRow& row : rows)
        logins.push_back(row.login);
    EXPECT_EQ(logins, (Names{"Bob", "zoe", "adam"}));
    EXPECT_EQ(ShareRules::status(rows[0]), "Online");
    EXPECT_EQ(ShareRules::status(rows[1]), "Looking at A-1 \u00B7 on mobile");
    EXPECT_EQ(ShareRules::status(rows[2]), "@adam");
    EXPECT_EQ(ShareRules::status({.login = "x", .online = true, .mobile = true}), "Online on mobile");
    EXPECT_FALSE(ShareRules::isAdmin(rows[0])) << "only \"admin\" is an admin";
    EXPECT_TRUE(ShareRules::isAdmin(rows[2]));
    EXPECT_TRUE(ShareRules::isMe(rows[1], "zoe"));
    EXPECT_FALSE(ShareRules::isMe(rows[1], "Zoe"));
    EXPECT_FALSE(ShareRules::isMe(rows[1], std::nullopt));
}

TEST(ShareRules, DemoRowsOrgTitleAndLinks)
{
    const auto rows = ShareRules::demoRows({{person("Mia Me", "mia"), std::nullopt}, {person("Lars  Berg", std::nullopt), "A-1"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].login, "lars");
    EXPECT_EQ(rows[1].role, "member");
    EXPECT_TRUE(rows[1].online);
    EXPECT_EQ(ShareRules::status(rows[1]), "Looking at A-1");
    EXPECT_EQ(ShareRules::org(false, "real", "Work"), "acme");
    EXPECT_EQ(ShareRules::org(true, "", "Work"), "Work");
    EXPECT_EQ(ShareRules::org(true, "real", "Work"), "real");
    EXPECT_EQ(ShareRules::title(false, "Work"), "Share Derir");
    EXPECT_EQ(ShareRules::title(true, "Work"), "Share Work");
    EXPECT_EQ(ShareRules::peoplePage("github.com", "acme"), "https://github.com/orgs/acme/people");
    EXPECT_EQ(ShareRules::peoplePage("github.com", "My Team/../x?y#z"), "https://github.com/orgs/My%20Team%2F..%2Fx%3Fy%23z/people")
        << "a display name standing in for the organisation stays one path segment";
    EXPECT_EQ(ShareRules::note("acme"), "Everyone in the acme GitHub org can sign in; their teams and roles come from GitHub.");
    EXPECT_EQ(ShareRules::signInCopied("acme"), "Copied the sign-in link: anyone in acme can use it");
}

} // namespace
