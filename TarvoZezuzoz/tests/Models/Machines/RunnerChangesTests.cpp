// The runner's change list: release notes read into blocks, the title over the listed releases, the
// version line, the day a release came out and the release the machine runs closing the list.

#include <TarvoZezuzoz/Models/Machines/RunnerChanges.h>

#include <gtest/gtest.h>

namespace runnerchangestest {
namespace {

using RunnerChanges::NoteBlock;
using Kind = RunnerChanges::NoteBlock::Kind;

NoteBlock paragraph(const char* text)
{
    return {Kind::paragraph, QString::fromUtf8(text)};
}

NoteBlock bullet(const char* text)
{
    return {Kind::bullet, QString::fromUtf8(text)};
}

NoteBlock heading(const char* text)
{
    return {Kind::heading, QString::fromUtf8(text)};
}

Wire::RunnerRelease release(std::string version, std::optional<std::string> publishedAt = std::nullopt)
{
    return {std::move(version), std::move(publishedAt), std::nullopt};
}

// Sets the default locale for one test and puts the earlier one back.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_before;
};

TEST(RunnerChanges, NotesReadIntoParagraphsBulletsAndHeadings)
{
    struct Row {
        const char* name;
        QString notes;
        std::vector<NoteBlock> blocks;
    };
    const std::vector<Row> rows = {
        {"empty", QString(), {}},
        {"a bullet and its wrapped line", QStringLiteral("- one\n  two"), {bullet("one two")}},
        {"a blank line before the wrapped line", QStringLiteral("- one\n\n  two"), {bullet("one two")}},
        {"a star bullet, trimmed again", QStringLiteral("*   one  "), {bullet("one")}},
        {"a paragraph and an indented line", QStringLiteral("one\n  two"), {paragraph("one two")}},
        {"headings of one to three signs", QStringLiteral("# a\n## b\n### c"), {heading("a"), heading("b"), heading("c")}},
        {"a lone number sign", QStringLiteral("#"), {heading("")}},
        {"a hyphen without a space", QStringLiteral("-word"), {paragraph("-word")}},
        {"blank lines end paragraphs", QStringLiteral("one\ntwo\n\nthree"), {paragraph("one two"), paragraph("three")}},
        {"a heading ends a paragraph", QStringLiteral("one\n# Fixes\n- a"), {paragraph("one"), heading("Fixes"), bullet("a")}},
        {"carriage return and line feed is one break", QStringLiteral("one\r\ntwo\r\n\r\nthree"),
         {paragraph("one two"), paragraph("three")}},
        {"a bullet's wrap after CRLF", QStringLiteral("- one\r\n  two"), {bullet("one two")}},
        {"a lone carriage return breaks", QStringLiteral("one\rtwo"), {paragraph("one two")}},
        {"the other line separators", QStringLiteral("- a\u2028- b\u2029- c\u0085- d\f- e\v- f"),
         {bullet("a"), bullet("b"), bullet("c"), bullet("d"), bullet("e"), bullet("f")}},
        {"numbered lists and quotes stay text", QStringLiteral("1. one\n> two"), {paragraph("1. one > two")}},
        {"tabs trim like spaces", QStringLiteral("\t- one\t"), {bullet("one")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunnerChanges::blocks(row.notes), row.blocks);
    }
}

TEST(RunnerChanges, TheRangeTitleCountsTheReleasesAfterTheMachinesVersion)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    using Title = RunnerChanges::RangeTitle;
    const auto none = std::optional<std::string>();
    struct Row {
        const char* name;
        std::vector<Wire::RunnerRelease> listed;
        std::optional<std::string> since;
        bool showAll;
        Title title;
    };
    const std::vector<Row> rows = {
        {"two behind, closed by its own", {release("1.3"), release("1.2"), release("1.1")}, "1.1", false,
         {QStringLiteral("Changes since 1.1 · 2 releases"), QStringLiteral("1.2 to 1.3, newest first")}},
        {"one behind, with its day", {release("1.2", "2025-03-05T23:30:00Z"), release("1.1")}, "1.1", false,
         {QStringLiteral("Runner 1.2"), QStringLiteral("March 5, 2025")}},
        {"one behind, a day that reads as none", {release("1.2", "yesterday"), release("1.1")}, "1.1", false,
         {QStringLiteral("Runner 1.2"), std::nullopt}},
        {"on the latest", {release("1.3")}, "1.3", false, {QStringLiteral("studio runs 1.3, the latest release"), std::nullopt}},
        {"no version, several", {release("1.3"), release("1.2")}, none, false,
         {QStringLiteral("Changes up to 1.3 · 2 releases"), QStringLiteral("1.2 to 1.3, newest first")}},
        {"no version, one", {release("1.3")}, none, false, {QStringLiteral("Runner 1.3"), std::nullopt}},
        {"no version, none", {}, none, false, {QStringLiteral("No runner releases yet"), std::nullopt}},
        {"a version not in the feed and nothing newer", {}, "0.9", false,
         {QStringLiteral("studio runs 0.9, the latest release"), std::nullopt}},
        {"every release", {release("1.3"), release("1.2"), release("1.1")}, "1.1", true,
         {QStringLiteral("Every runner release · 3 releases"), QStringLiteral("1.1 to 1.3, newest first")}},
        {"every release of one", {release("1.3")}, "1.3", true, {QStringLiteral("Every runner release · 1 release"), std::nullopt}},
        {"an equal version counts as no newer", {release("1.2.0"), release("1.2")}, "1.2", false,
         {QStringLiteral("studio runs 1.2, the latest release"), std::nullopt}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunnerChanges::rangeTitle(row.listed, row.since, "studio", row.showAll), row.title);
    }
}

TEST(RunnerChanges, TheReleaseTheMachineRunsClosesTheListOnce)
{
    const std::vector<Wire::RunnerRelease> feed = {release("1.1"), release("1.3"), release("1.2")};
    auto versions = [](const std::vector<Wire::RunnerRelease>& releases) {
        std::vector<std::string> found;
        for (const auto& release : releases)
            found.push_back(release.version);
        return found;
    };
    struct Row {
        const char* name;
        std::vector<Wire::RunnerRelease> listed;
        std::optional<std::string> running;
        std::vector<std::string> versions;
    };
    const std::vector<Row> rows = {
        {"appended", {release("1.3"), release("1.2")}, "1.1", {"1.3", "1.2", "1.1"}},
        {"listed already", {release("1.3")}, "1.3", {"1.3"}},
        {"not in the feed", {release("1.3")}, "0.9", {"1.3"}},
        {"no version", {release("1.3")}, std::nullopt, {"1.3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(versions(RunnerChanges::closedWithRunning(row.listed, feed, row.running)), row.versions);
    }
}

TEST(RunnerChanges, TheVersionLineShowsTheStepOnlyWhenBehind)
{
    using Version = std::optional<std::string>;
    struct Row {
        Version since;
        Version target;
        std::optional<QString> line;
    };
    const std::vector<Row> rows = {
        {"1.1", "1.3", QStringLiteral("1.1 → 1.3")},
        {"1.3", "1.3", QStringLiteral("1.3")},
        {"1.4", "1.3", QStringLiteral("1.4")},
        {"1.1", std::nullopt, QStringLiteral("1.1")},
        {std::nullopt, "1.3", QStringLiteral("1.3")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.since.value_or("-") + " " + row.target.value_or("-"));
        EXPECT_EQ(RunnerChanges::versionLine(row.since, row.target), row.line);
    }
}

TEST(RunnerChanges, ADayIsTheUtcDayOfAnInternetDateTime)
{
    struct Row {
        std::optional<std::string> text;
        std::optional<QDate> day;
    };
    const std::vector<Row> rows = {
        {"2025-03-05T10:00:00Z", QDate(2025, 3, 5)},
        {"2025-03-05T10:00:00.125Z", QDate(2025, 3, 5)},
        {"2025-03-05T23:30:00-02:00", QDate(2025, 3, 6)},
        {"2025-03-06T01:00:00+03:00", QDate(2025, 3, 5)},
        {"2025-03-05", std::nullopt},
        {"2025-03-05T10:00:00", std::nullopt},
        {"2025-13-05T10:00:00Z", std::nullopt},
        {"soon", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.value_or("(none)"));
        EXPECT_EQ(RunnerChanges::publishedDay(row.text), row.day);
    }
    EXPECT_EQ(RunnerChanges::dayText(QDate(2025, 3, 5), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("March 5, 2025"));
    EXPECT_EQ(RunnerChanges::dayText(QDate(2025, 3, 5), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("5. März 2025"));
}

TEST(RunnerChanges, BlankNotesAreNoNotes)
{
    EXPECT_FALSE(RunnerChanges::hasNotes(std::nullopt));
    EXPECT_FALSE(RunnerChanges::hasNotes(" \r\n\t "));
    EXPECT_TRUE(RunnerChanges::hasNotes(" - fix "));
}

} // namespace
} // namespace runnerchangestest
