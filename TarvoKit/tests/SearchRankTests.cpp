#include <TarvoKit/Client/SearchRank.h>

#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace {

using SearchRank::fieldScore;
using SearchRank::words;
using Score = std::optional<std::int64_t>;

TEST(SearchRank, Words)
{
    const struct {
        const char* query;
        std::vector<std::string> expected;
    } cases[] = {
        {"Fix  LOGIN", {"fix", "login"}},
        {"   ", {}},
        {"", {}},
        {"fix: the\tpage\nnow\u00a0too\u2028end", {"fix:", "the", "page", "now", "too", "end"}},
        {"STRASSE \u00c9T\u00c9", {"strasse", "\u00e9t\u00e9"}},
        // A decomposed É reads like the composed one.
        {"E\u0301t\u00c9", {"\u00e9t\u00e9"}},
        {"Stra\u00dfe", {"strasse"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(words(c.query), c.expected);
    }
}

// Every code point of Latin-1, capital or small, letter, sign or control, between other letters:
// the word it makes is the one the Unicode library's case folding between canonical decomposition
// and composition makes.
TEST(SearchRank, Latin1FoldsAsTheUnicodeLibraryFolds)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (UChar32 c = 0x80; c <= 0xFF; ++c) {
        if (u_isUWhiteSpace(c))
            continue;
        icu::UnicodeString text(u"Ab");
        text.append(c).append(u"Cd").append(c);
        std::string utf8;
        text.toUTF8String(utf8);
        std::string folded;
        nfc->normalize(nfd->normalize(text, status).foldCase(), status).toUTF8String(folded);
        ASSERT_TRUE(U_SUCCESS(status));
        SCOPED_TRACE(utf8);
        EXPECT_EQ(words(utf8), std::vector<std::string>{folded});
    }
}

TEST(SearchRank, OneWordAgainstOneField)
{
    const struct {
        const char* word;
        const char* field;
        Score expected;
    } cases[] = {
        {"login", "LOGIN", 1000},
        {"login", "Login", 1000},
        {"log", "Login page", 800},
        {"q", "queue", 800},
        {"parser", "md-parser.txt", 600},
        {"parser", "md_parser", 600},
        {"page", "Fix the login page", 600},
        {"gin", "login", 400},
        {"q", "xyz", std::nullopt},
        {"q", "aq", 400},
        // Greedy placement: a at 0, b at 5, c at 7 gives a span of 8, not the tighter 4-7.
        {"abc", "a-xxabxc", 50},
        {"ab", "a----b", 60},
        {"ab", "a-----b", std::nullopt},
        {"abcdefghij", "a--b--c--d--e--f--g--h--i--j", 1},
        {"abcdefghij", "a--b--c--d--e--f--g--h--i---j", 1},
        {"abcdefghij", "a---b---c---d---e---f---g---h---i---j", std::nullopt},
        {"ba", "ab", std::nullopt},
        // Canonical equivalence and case folding.
        {"\u00e9t\u00e9", "E\u0301TE\u0301", 1000},
        {"strasse", "Stra\u00dfe", 1000},
        {"caf\u00e9", "Le Cafe\u0301 du coin", 600},
        // A letter with a mark is one character: "e" neither starts nor sits in "é".
        {"e", "\u00e9t\u00e9", std::nullopt},
        {"e", "e\u0301te\u0301", std::nullopt},
        {"x", "x\u0301yz", std::nullopt},
        {"x\u0301", "x\u0301yz", 800},
        {"cole", "e\u0301cole", 400},
        // Parts split after any character that is neither letter nor number; a marked letter stays in its part.
        {"ecole", "l'\u00e9cole", std::nullopt},
        {"\u00e9cole", "l'\u00e9cole", 600},
        {"2024", "report-2024", 600},
        // Fuzzy counts characters, not bytes or code points: "éé" over "é-é" spans 3.
        {"\u00e9\u00e9", "e\u0301-e\u0301", 90},
        {"\U0001F468\u200D\U0001F469x", "\U0001F468\u200D\U0001F469-x", 90},
        // Malformed UTF-8 from the factory is read, not refused.
        {"abc", "abc\xff", 800},
        {"abc", "\xc3" "abc", 600},
        {"abc", "\u0301abc", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " / " + c.field);
        EXPECT_EQ(fieldScore(c.word, c.field), c.expected);
    }
    EXPECT_EQ(SearchRank::fuzzy("abc", "a-xxabxc"), 50);
    EXPECT_EQ(SearchRank::fuzzy("a", "a"), std::nullopt) << "one character never matches fuzzily";
}

TEST(SearchRank, CandidateScores)
{
    const struct {
        const char* name;
        const char* query;
        std::vector<std::string_view> primary;
        std::vector<std::string_view> also;
        Score expected;
    } cases[] = {
        {"no words match everything", "   ", {"x"}, {}, 0},
        {"best primary field", "log", {"catalogue", "Login"}, {}, 800},
        {"also fields count half", "merge", {"Pull requests"}, {"merge", "ci"}, 500},
        {"primary beats a halved also", "pull", {"Pull requests"}, {"pull"}, 800},
        {"words add up", "pull req", {"Pull requests"}, {}, 1400},
        {"a fuzzy 1 in an also field halves to 0 and sinks", "abcdefghij", {"zzz"}, {"a--b--c--d--e--f--g--h--i--j"}, std::nullopt},
        {"one missing word sinks the candidate", "pull xyzzy", {"Pull requests"}, {}, std::nullopt},
        {"no fields", "x", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchRank::score(words(c.query), c.primary, c.also), c.expected);
    }
}

TEST(SearchRank, TaskScores)
{
    const struct {
        const char* name;
        const char* query;
        const char* id;
        const char* title;
        const char* goal;
        const char* state;
        bool finished;
        Score expected;
    } cases[] = {
        {"no words, unfinished", " ", "WEB-1", "t", "g", "Building", false, 1},
        {"no words, finished", "", "WEB-1", "t", "g", "Merged", true, 0},
        {"prefix and part", "fix login", "WEB-1", "Fix the login page", "Web", "Building", false, 2 * 1400 + 1},
        {"prefix and part, finished", "fix login", "WEB-1", "Fix the login page", "Web", "Merged", true, 2800},
        {"the id counts double", "web-1", "WEB-1", "Web one", "Web", "Building", false, 2 * 2000 + 1},
        {"case never matters", "LOGIN", "WEB-1", "Login", "Web", "Building", false, 2 * 1000 + 1},
        {"goal and state count half", "building", "WEB-1", "x", "Web", "Building", false, 2 * 500 + 1},
        {"a fuzzy 1 in the goal alone sinks", "abcdefghij", "WEB-1", "x", "a--b--c--d--e--f--g--h--i--j", "Building", false,
         std::nullopt},
        {"one missing word sinks", "login xyzzy", "WEB-1", "Fix the login page", "Web", "Building", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchRank::taskScore(words(c.query), c.id, c.title, c.goal, c.state, c.finished), c.expected);
    }
}

TEST(SearchRank, RankedIsStable)
{
    const auto result = SearchRank::ranked<std::string>({{"a", 5}, {"b", 9}, {"c", 5}, {"d", 9}, {"e", 0}});
    std::vector<std::string> order;
    for (const auto& r : result)
        order.push_back(r.item + std::to_string(r.score));
    EXPECT_EQ(order, (std::vector<std::string>{"b9", "d9", "a5", "c5", "e0"}));
}

Wire::Task rankedTask(const char* id, const char* title, const char* goal, Wire::TaskState state)
{
    Wire::Task t;
    t.id = id;
    t.title = title;
    t.goal = goal;
    t.state = state;
    return t;
}

TEST(SearchRank, RanksProtocolTasks)
{
    const std::vector<Wire::Task> list{
        rankedTask("WEB-1", "Fix the login page", "g1", Wire::TaskState::merged),
        rankedTask("WEB-2", "Fix the login page", "g1", Wire::TaskState::building),
        rankedTask("WEB-3", "Unrelated", "g2", Wire::TaskState::awaitingApproval),
        rankedTask("WEB-4", "Other", "g1", Wire::TaskState::other("parked")),
        rankedTask("login", "Anything", "g2", Wire::TaskState::cancelled),
    };
    const std::map<std::string, std::string> names{{"g1", "Website"}, {"g2", "Login service"}};
    std::vector<std::string> asked;
    const auto goalName = [&](const std::string& goal) {
        asked.push_back(goal);
        return names.at(goal);
    };
    const auto rankOf = [&](const char* query) {
        std::vector<std::string> out;
        for (const auto& r : SearchRank::tasks(query, list, goalName))
            out.push_back(r.item->id + "=" + std::to_string(r.score));
        return out;
    };

    EXPECT_EQ(rankOf("login"), (std::vector<std::string>{"login=4000", "WEB-2=1201", "WEB-1=1200", "WEB-3=801"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"g1", "g2"})) << "the goal name is asked once per goal, in the order the tasks name them";
    EXPECT_EQ(rankOf("awaiting approval"), (std::vector<std::string>{"WEB-3=1401"}));
    EXPECT_EQ(rankOf("parked"), (std::vector<std::string>{"WEB-4=1001"})) << "an unknown state keeps its raw text";
    EXPECT_EQ(rankOf("cancelled"), (std::vector<std::string>{"login=1000"}));
    asked.clear();
    EXPECT_TRUE(rankOf("  ").empty());
    EXPECT_TRUE(asked.empty());
}

TEST(SearchRank, RanksProtocolGoals)
{
    std::vector<Wire::Goal> list(3);
    list[0].name = "Checkout";
    list[0].prefix = "CHK";
    list[1].name = "Website";
    list[1].prefix = "WEB";
    list[2].name = "Web checkout";
    list[2].prefix = "WCO";
    const auto rankOf = [&](const char* query) {
        std::vector<std::string> out;
        for (const auto& r : SearchRank::goals(query, list))
            out.push_back(r.item->prefix + "=" + std::to_string(r.score));
        return out;
    };
    EXPECT_EQ(rankOf("web"), (std::vector<std::string>{"WEB=1000", "WCO=800"}));
    EXPECT_EQ(rankOf("checkout"), (std::vector<std::string>{"CHK=1000", "WCO=600"}));
    EXPECT_EQ(rankOf("chk"), (std::vector<std::string>{"CHK=1000", "WCO=80"}));
    EXPECT_TRUE(rankOf(" \n").empty());
}

// What a search must give: every task scored afresh, field by field, and ranked.
std::vector<std::string> freshRanking(const char* query, const std::vector<Wire::Task>& list,
                                      const std::map<std::string, std::string>& goalNames)
{
    const std::map<std::string_view, std::string> labels{{"building", "Building"}, {"merged", "Merged"},
                                                         {"awaitingApproval", "Awaiting approval"}};
    const std::vector<std::string> queryWords = words(query);
    std::vector<std::pair<const Wire::Task*, std::int64_t>> scored;
    if (!queryWords.empty())
        for (const Wire::Task& t : list)
            if (const auto value = SearchRank::taskScore(queryWords, t.id, t.title, goalNames.at(t.goal),
                                                         labels.at(t.state.rawValue()), t.state == Wire::TaskState::merged))
                scored.emplace_back(&t, *value);
    std::vector<std::string> out;
    for (const auto& r : SearchRank::ranked(std::move(scored)))
        out.push_back(r.item->id + "=" + std::to_string(r.score));
    return out;
}

std::vector<std::string> described(const std::vector<SearchRank::Ranked<const Wire::Task*>>& results)
{
    std::vector<std::string> out;
    for (const auto& r : results)
        out.push_back(r.item->id + "=" + std::to_string(r.score));
    return out;
}

// Typing, deleting and retyping: every keystroke's results, narrowed from the previous ones or
// not, are those of a fresh search.
TEST(SearchRank, TaskIndexGivesWhatAFreshSearchGivesAtEveryKeystroke)
{
    const std::vector<Wire::Task> list{
        rankedTask("WEB-1", "Fix the export of reports", "g1", Wire::TaskState::merged),
        rankedTask("WEB-2", "Fix the login page", "g1", Wire::TaskState::building),
        rankedTask("WEB-3", "Speed up the caf\u00e9 menu", "g2", Wire::TaskState::awaitingApproval),
        rankedTask("WEB-4", "Speed up the cafe menu", "g2", Wire::TaskState::building),
        rankedTask("WEB-5", "Re\u0301sume\u0301 upload", "g1", Wire::TaskState::building),
        // "ab" spreads too far here to match, while "abcd" does not.
        rankedTask("WEB-6", "a-----bcd", "g2", Wire::TaskState::building),
        rankedTask("WEB-7", "Export: \r\nnightly", "g2", Wire::TaskState::merged),
        rankedTask("WEB-8", "STRASSE works", "g1", Wire::TaskState::building),
        // x with an acute accent has no single code point: the title keeps combined characters.
        rankedTask("WEB-9", "x\u0301yz for the \u00e9cole", "g1", Wire::TaskState::building),
        // An id and a title of one letter, and parts that start after punctuation.
        rankedTask("Q", "q", "g2", Wire::TaskState::building),
        rankedTask("WEB-10", "re-run (queue) 7-up", "g1", Wire::TaskState::merged),
    };
    const std::map<std::string, std::string> names{{"g1", "Website"}, {"g2", "Login service"}};
    const auto goalName = [&](const std::string& goal) { return names.at(goal); };
    const struct {
        const char* name;
        std::vector<const char*> keystrokes;
    } cases[] = {
        {"a growing word", {"f", "fi", "fix", "fix ", "fix e", "fix ex", "fix exp", "fix exprt"}},
        {"a fuzzy match that only a longer word reaches", {"a", "ab", "abc", "abcd"}},
        {"a backspace widens again", {"fix lo", "fix l", "fix", "fix ex"}},
        {"a mark typed after its letter", {"caf", "cafe", "cafe\u0301", "cafe\u0301 m"}},
        {"accented words", {"r", "r\u00e9", "r\u00e9sum\u00e9", "r\u00e9sum\u00e9 up"}},
        {"words in another order", {"page", "page fix", "fix page"}},
        {"folding", {"stra", "stra\u00df", "strasse"}},
        {"the id, the goal and the state", {"web", "web-", "web-3", "login s", "merged", "awaiting ap"}},
        {"spaces alone and cleared", {"fix", " ", "", "speed"}},
        {"a line break in a field", {"ex", "export:", "export: n", "nightly"}},
        {"combined characters", {"x", "x\u0301", "x\u0301y", "x\u0301yz \u00e9c", "xy"}},
        {"one letter or digit after another", {"q", "r", "u", "7", "1", "w", "e", "b", "l", "s"}},
        {"one character that is no letter", {"-", "(", "\u00e9", "x\u0301"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRank::TaskIndex index;
        index.sync(list, goalName);
        for (const char* typed : c.keystrokes) {
            SCOPED_TRACE(typed);
            EXPECT_EQ(described(index.search(typed)), freshRanking(typed, list, names));
            EXPECT_EQ(described(SearchRank::tasks(typed, list, goalName)), freshRanking(typed, list, names)) << "without the index";
        }
    }
}

// The best few among the kept tasks: the first of a fresh ranking of those tasks, ties in list
// order, and how many of them match, as the query grows and shrinks.
TEST(SearchRank, TaskIndexBestIsTheHeadOfTheFreshRanking)
{
    std::vector<Wire::Task> list;
    for (int i = 0; i < 12; ++i)
        list.push_back(rankedTask(("WEB-" + std::to_string(i)).c_str(), i % 4 ? "Fix the export" : "Fix the export of reports", "g1",
                                  i % 3 ? Wire::TaskState::building : Wire::TaskState::merged));
    const std::map<std::string, std::string> names{{"g1", "Website"}};
    std::vector<Wire::Task> building;
    std::ranges::copy_if(list, std::back_inserter(building), [](const Wire::Task& t) { return t.state == Wire::TaskState::building; });
    SearchRank::TaskIndex index;
    index.sync(list, [&](const std::string& goal) { return names.at(goal); });
    const auto isBuilding = [](const Wire::Task& t) { return t.state == Wire::TaskState::building; };
    for (const char* typed : {"f", "fi", "fix e", " fix  e ", "e fix", "fix", "f", "exp", "ex", "zzz", "e"}) {
        SCOPED_TRACE(typed);
        for (const bool onlyBuilding : {false, true}) {
            const std::vector<std::string> fresh = freshRanking(typed, onlyBuilding ? building : list, names);
            const auto best = onlyBuilding ? index.best(typed, 5, isBuilding) : index.best(typed, 5);
            EXPECT_EQ(best.count, fresh.size());
            EXPECT_EQ(described(best.top), std::vector(fresh.begin(), fresh.begin() + std::ptrdiff_t(std::min<std::size_t>(5, fresh.size()))));
        }
    }
}

// Many queries drawn at random from the characters the titles are made of, plain and accented,
// composed and not, Latin-1 capitals and signs and those that fold out of it, with punctuation,
// digits and line breaks among them: the one-shot search and
// the index, typed a piece at a time, give what scoring every task field by field gives.
TEST(SearchRank, RandomQueriesRankAsThePlainScoring)
{
    const std::vector<std::string> pieces{"a", "b", "e", "x", "E", "X", "ex", "port", "fix", "1", "7", " ", "-", ":", "\r\n",
                                          "\u00e9", "\u00c9", "E\u0301", "e\u0301", "\u00df", "ss", "x\u0301", "caf",
                                          "\u00c0", "\u00e0", "\u00b5", "\u03bc", "\u00ff", "\u00d7", "\u00de"};
    std::mt19937 random(20240613);
    const auto pick = [&](std::size_t most) {
        std::string text;
        const std::size_t count = 1 + random() % most;
        for (std::size_t i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        return text;
    };
    const std::map<std::string, std::string> names{{"g1", "Export ex"}, {"g2", "Caf\u00e9 b"}, {"g3", "x-1"}};
    const Wire::TaskState states[] = {Wire::TaskState::building, Wire::TaskState::merged, Wire::TaskState::awaitingApproval};
    std::vector<Wire::Task> list;
    for (int i = 0; i < 150; ++i) {
        const std::string id = i % 5 == 0 ? pick(3) : "EX-" + std::to_string(i);
        list.push_back(rankedTask(id.c_str(), pick(12).c_str(), ("g" + std::to_string(1 + i % 3)).c_str(), states[i % 3]));
    }
    const auto goalName = [&](const std::string& goal) { return names.at(goal); };
    SearchRank::TaskIndex index;
    index.sync(list, goalName);
    std::size_t matching = 0;
    for (int q = 0; q < 400; ++q) {
        std::vector<std::string> typed;
        const std::size_t wordCount = 1 + random() % 3;
        for (std::size_t w = 0; w < wordCount; ++w)
            typed.push_back(pick(3));
        std::string query;
        index.search("");
        for (std::size_t w = 0; w < typed.size(); ++w) {
            query += (w > 0 ? " " : "") + typed[w];
            SCOPED_TRACE(query);
            const std::vector<std::string> fresh = freshRanking(query.c_str(), list, names);
            matching += fresh.empty() ? 0 : 1;
            EXPECT_EQ(described(SearchRank::tasks(query, list, goalName)), fresh);
            EXPECT_EQ(described(index.search(query)), fresh) << "the index, a word at a time";
        }
    }
    EXPECT_GT(matching, 200U) << "most queries match something, so the rankings compared are not empty";
}

// After the list changes, searches follow it: new titles, new goal names, new tasks and gone ones.
TEST(SearchRank, TaskIndexFollowsTheListAfterEachChange)
{
    std::vector<Wire::Task> list{
        rankedTask("A-1", "Fix the export", "g1", Wire::TaskState::building),
        rankedTask("A-2", "Fix the login", "g2", Wire::TaskState::building),
    };
    std::map<std::string, std::string> names{{"g1", "Website"}, {"g2", "Billing"}};
    const auto goalName = [&](const std::string& goal) { return names.at(goal); };
    SearchRank::TaskIndex index;
    index.sync(list, goalName);
    const struct {
        const char* name;
        std::function<void()> change;
        const char* query;
    } cases[] = {
        {"as it was", [] {}, "fix"},
        {"a task retitled", [&] { list[0].title = "Speed up the export"; }, "fix"},
        {"a task in front", [&] { list.insert(list.begin(), rankedTask("A-3", "Fix billing", "g2", Wire::TaskState::merged)); }, "fix"},
        {"a goal renamed", [&] { names["g2"] = "Payments"; }, "payments"},
        {"a task gone", [&] { list.erase(list.begin() + 1); }, "fix"},
        {"a state changed", [&] { list[0].state = Wire::TaskState::merged; }, "merged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        index.search("f");
        c.change();
        index.sync(list, goalName);
        EXPECT_EQ(described(index.search(c.query)), freshRanking(c.query, list, names));
    }
}

// A task changed where it is and told by its position: searches give what a fresh ranking of the
// list gives, whether the query is new or the one searched just before the change.
TEST(SearchRank, TaskIndexFollowsOneTaskUpdatedInPlace)
{
    std::vector<Wire::Task> list{
        rankedTask("A-1", "Fix the export", "g1", Wire::TaskState::building),
        rankedTask("A-2", "Fix the login", "g2", Wire::TaskState::building),
        rankedTask("A-3", "Speed up billing", "g2", Wire::TaskState::merged),
    };
    std::map<std::string, std::string> names{{"g1", "Website"}, {"g2", "Billing"}, {"g3", "Payments"}};
    const auto goalName = [&](const std::string& goal) { return names.at(goal); };
    SearchRank::TaskIndex index;
    index.sync(list, goalName);
    const struct {
        const char* name;
        std::size_t position;
        std::function<void(Wire::Task&)> change;
        const char* query;
    } cases[] = {
        {"a title that now matches", 2, [](Wire::Task& t) { t.title = "Fix billing"; }, "fix"},
        {"a title that no longer matches", 0, [](Wire::Task& t) { t.title = "Speed up the export"; }, "fix"},
        {"an accented title", 1, [](Wire::Task& t) { t.title = "Re\u0301sume\u0301 login"; }, "r\u00e9sum\u00e9"},
        {"a new id", 1, [](Wire::Task& t) { t.id = "B-9"; }, "b-9"},
        {"another goal", 0, [](Wire::Task& t) { t.goal = t.goal == "g3" ? "g1" : "g3"; }, "payments"},
        {"another state", 2, [](Wire::Task& t) { t.state = Wire::TaskState::awaitingApproval; }, "fix"},
        {"nothing changed", 1, [](Wire::Task&) {}, "fix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(index.search(c.query)), freshRanking(c.query, list, names)) << "before";
        c.change(list[c.position]);
        index.update(c.position, goalName);
        EXPECT_EQ(described(index.search(c.query)), freshRanking(c.query, list, names)) << "the query searched before";
        const std::string longer = std::string(c.query) + "e";
        EXPECT_EQ(described(index.search(longer)), freshRanking(longer.c_str(), list, names)) << "a longer query after it";
        c.change(list[c.position]);
        index.update(c.position, goalName);
        EXPECT_EQ(described(index.search(longer)), freshRanking(longer.c_str(), list, names)) << "the longer query, changed again";
        EXPECT_EQ(described(index.search("s")), freshRanking("s", list, names)) << "a query of one letter";
        list[c.position].title += " s";
        index.update(c.position, goalName);
        EXPECT_EQ(described(index.search("s")), freshRanking("s", list, names)) << "the letter, the title grown";
    }
}

// Many more updates than tasks: the texts they leave behind are let go and searches stay right.
TEST(SearchRank, TaskIndexStaysRightAfterManyUpdates)
{
    std::vector<Wire::Task> list{rankedTask("A-1", "Fix the export", "g1", Wire::TaskState::building),
                                 rankedTask("A-2", "Fix the login", "g1", Wire::TaskState::merged)};
    const std::map<std::string, std::string> names{{"g1", "Website"}};
    const auto goalName = [&](const std::string& goal) { return names.at(goal); };
    SearchRank::TaskIndex index;
    index.sync(list, goalName);
    for (int round = 0; round < 25; ++round) {
        list[std::size_t(round) % 2].title = "Fix round " + std::to_string(round);
        index.update(std::size_t(round) % 2, goalName);
        EXPECT_EQ(described(index.search("fix round")), freshRanking("fix round", list, names)) << round;
    }
}

} // namespace
