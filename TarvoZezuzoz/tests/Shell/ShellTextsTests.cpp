// The chrome's words: titles, Back texts, screen names, connection tooltips and words, the banner's
// rule, and the launch size read from the preference store.

#include <TarvoZezuzoz/App/AppDefaults.h>
#include <TarvoZezuzoz/Views/Shell/ConnectionBanner.h>
#include <TarvoZezuzoz/Views/Shell/ShellTexts.h>
#include <TarvoZezuzoz/Views/Shell/ZezuzozStatusBar.h>

#include <QTemporaryDir>

#include <string_view>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Kind = Destination::Kind;
using Phase = LiveConnection::Phase;
using namespace std::chrono_literals;

TEST(ShellTexts, PageTitlesAndBackTexts)
{
    struct Row {
        Destination destination;
        const char* title;
        const char* back;
    };
    const Row rows[] = {
        {Destination::goal("goal-auth"), "", "Auth overhaul"},
        {Destination::doc("d42"), "Docs", "Docs"},
        {Destination(Kind::docs), "Docs", "Docs"},
        {Destination(Kind::inbox), "Inbox", "Inbox"},
        {Destination(Kind::myTasks), "My tasks", "My tasks"},
        {Destination(Kind::dayReport), "Day report", "Day report"},
        {Destination(Kind::needsHand), "Needs a hand", "Needs a hand"},
        {Destination(Kind::intake), "Requests", "Requests"},
        {Destination(Kind::allGoals), "All goals", "All goals"},
        {Destination(Kind::decisions), "Decisions", "Decisions"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.destination.encoded());
        EXPECT_EQ(ShellTexts::pageTitle(row.destination.kind()).title, QString::fromUtf8(row.title));
        EXPECT_EQ(ShellTexts::backTitle(row.destination, "Auth overhaul"), QString::fromUtf8(row.back));
    }
    EXPECT_EQ(ShellTexts::pageTitle(Kind::doc).symbol, ShellTexts::pageTitle(Kind::docs).symbol);
}

// Each page's title carries the symbol a person knows the page by in the sidebar.
TEST(ShellTexts, PageTitleSymbols)
{
    const std::pair<Kind, std::string_view> rows[] = {
        {Kind::doc, "doc.richtext"},
        {Kind::inbox, "tray"},
        {Kind::myTasks, "checkmark.circle"},
        {Kind::dayReport, "doc.text"},
        {Kind::activity, "waveform.path.ecg"},
        {Kind::scratchpad, "note.text"},
        {Kind::usage, "gauge.with.dots.needle.33percent"},
        {Kind::statistics, "chart.bar.xaxis"},
        {Kind::needsHand, "hand.raised"},
        {Kind::machines, "cpu"},
        {Kind::intake, "tray.and.arrow.down"},
        {Kind::allGoals, "scope"},
        {Kind::docs, "doc.richtext"},
        {Kind::decisions, "checkmark.seal"},
    };
    for (const auto& [kind, symbol] : rows) {
        SCOPED_TRACE(std::string(symbol));
        EXPECT_EQ(ShellTexts::pageTitle(kind).symbol.name, symbol);
    }
}

TEST(ShellTexts, ScreenNames)
{
    struct Row {
        const char* name;
        ShellTexts::ScreenInputs inputs;
        const char* expected;
    };
    const Row rows[] = {
        {"goal board", {Destination::goal("G"), GoalLayout::board, false, false, false}, "goal.board"},
        {"goal timeline with panel", {Destination::goal("G"), GoalLayout::timeline, false, true, false}, "goal.timeline+task.panel"},
        {"focused task ignores the panel", {Destination::goal("G"), GoalLayout::board, true, true, false}, "task.focus"},
        {"needs a hand", {Destination(Kind::needsHand), GoalLayout::board, false, false, false}, "hands"},
        {"requests", {Destination(Kind::intake), GoalLayout::board, false, false, false}, "requests"},
        {"day report", {Destination(Kind::dayReport), GoalLayout::board, false, false, false}, "report"},
        {"onboarding wins", {Destination(Kind::inbox), GoalLayout::board, true, true, true}, "onboarding"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShellTexts::screenName(row.inputs), QString::fromUtf8(row.expected));
    }
}

TEST(ShellTexts, ConnectionHelpAndWords)
{
    struct Row {
        LiveConnection::Status status;
        std::optional<QString> host;
        const char* help;
        const char* word;
    };
    const Row rows[] = {
        {{Phase::signedOut, 0, ""}, QStringLiteral("f.example"), "Not signed in.", "Reconnecting…"},
        {{Phase::connecting, 0, ""}, QStringLiteral("f.example"), "Connecting to f.example…", "Connecting…"},
        {{Phase::awaitingSnapshot, 0, ""}, std::nullopt, "Connecting to the factory…", "Connecting…"},
        {{Phase::live, 0, ""}, QString(), "Connected to the factory. Click for machines.", "Live"},
        {{Phase::tooNew, 0, ""}, QStringLiteral("f.example"),
         "This factory is newer than the app. Update Tarvo Zezuzoz to keep working.", "Update needed"},
        {{Phase::reconnecting, 3, "timed out"}, std::nullopt,
         "Reconnecting to the factory: timed out (attempt 3). Actions aren't sent while offline.", "Reconnecting…"},
        // Refused sign-ins are never "reconnecting": only a new sign-in helps.
        {{Phase::signInNeeded, 0, "Your sign-in expired."}, QStringLiteral("f.example"),
         "Your sign-in expired. Sign in to f.example again to keep working.", "Sign-in needed"},
        {{Phase::signInNeeded, 1, "Your access to this factory was revoked."}, std::nullopt,
         "Your access to this factory was revoked. Sign in to the factory again to keep working.", "Sign-in needed"},
        {{Phase::signInNeeded, 0, "This factory's address isn't secure: use an https address."}, QStringLiteral("f.example"),
         "This factory's address isn't secure: use an https address. Sign in to f.example again to keep working.",
         "Sign-in needed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.help);
        EXPECT_EQ(ZezuzozStatusBar::connectionHelp(row.status, row.host), QString::fromUtf8(row.help));
        EXPECT_EQ(ZezuzozStatusBar::statusWord(row.status), QString::fromUtf8(row.word));
    }
}

TEST(ShellTexts, DemoUsageFollowsTheWideWindowWidth)
{
    EXPECT_EQ(ZezuzozStatusBar::demoUsage(1180), QStringLiteral("34% session · 41% week"));
    EXPECT_EQ(ZezuzozStatusBar::demoUsage(1179.5), QStringLiteral("34% · 41%"));
}

TEST(ConnectionBannerRule, KindAtAMoment)
{
    const auto now = std::chrono::system_clock::time_point(1000h);
    using BannerKind = ConnectionBanner::Kind;
    struct Row {
        const char* name;
        bool signedIn;
        Phase phase;
        std::optional<std::chrono::system_clock::time_point> since;
        std::optional<BannerKind> expected;
    };
    const Row rows[] = {
        {"reconnecting 2.9 s", true, Phase::reconnecting, now - 2900ms, std::nullopt},
        {"reconnecting 3.0 s", true, Phase::reconnecting, now - 3000ms, BannerKind::offline},
        {"reconnecting, no start", true, Phase::reconnecting, std::nullopt, std::nullopt},
        {"too new at once", true, Phase::tooNew, std::nullopt, BannerKind::updateNeeded},
        {"too new signed out", false, Phase::tooNew, std::nullopt, std::nullopt},
        {"sign-in needed at once", true, Phase::signInNeeded, std::nullopt, BannerKind::signInNeeded},
        {"sign-in needed signed out", false, Phase::signInNeeded, std::nullopt, std::nullopt},
        {"live", true, Phase::live, now - 10s, std::nullopt},
        {"connecting", true, Phase::connecting, now - 10s, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConnectionBanner::kindAt(row.signedIn, {row.phase, 2, "reset"}, row.since, now), row.expected);
    }
    EXPECT_EQ(ConnectionBanner::reason({Phase::reconnecting, 2, "reset by peer"}),
              QStringLiteral("reset by peer (attempt 2). Actions aren't sent while offline."));
    EXPECT_EQ(ConnectionBanner::reason({Phase::signInNeeded, 0, "Your sign-in expired."}),
              QStringLiteral("Your sign-in expired. Click to sign in again."));
    EXPECT_EQ(ConnectionBanner::reason({Phase::tooNew, 0, ""}),
              QStringLiteral("This factory is newer than the app. Update Tarvo Zezuzoz to keep working."));
}

TEST(AppDefaultsTest, LaunchSizeCountsOnlyNumbersAboveZero)
{
    QTemporaryDir folder;
    struct Row {
        std::vector<std::string> arguments;
        QSize expected;
    };
    const Row rows[] = {
        {{"app"}, {1600, 1000}},
        {{"app", "-width", "1400"}, {1400, 1000}},
        {{"app", "-width", "0", "-height", "-5"}, {1600, 1000}},
        {{"app", "-width", "wide", "-height", "700"}, {1600, 700}},
        {{"app", "-width", "nan"}, {1600, 1000}},
    };
    for (const Row& row : rows) {
        const DefaultsStore defaults(folder.filePath(QStringLiteral("settings.ini")), row.arguments);
        EXPECT_EQ(AppDefaults::launchSize(defaults), row.expected) << row.arguments.size();
    }
}

// The launch size fits the screen's available area with the window manager's frame, and goes below
// the window's minimum only on a screen smaller still: the window is never taller than its screen.
TEST(ShellTextsTest, LaunchSizeFitsTheScreen)
{
    const QSize minimum(720, 620);
    const QMargins titleBar(1, 30, 1, 1);
    struct Row {
        const char* name;
        QSize wanted;
        QSize available;
        QMargins frame;
        QSize expected;
    };
    const Row rows[] = {
        {"room to spare", {1600, 1000}, {2560, 1400}, {}, {1600, 1000}},
        {"laptop", {1600, 1000}, {1366, 728}, {}, {1366, 728}},
        {"laptop with a title bar", {1600, 1000}, {1366, 728}, titleBar, {1364, 697}},
        {"room for the title bar", {1600, 1000}, {1920, 1050}, titleBar, {1600, 1000}},
        {"too wide only", {1600, 800}, {1280, 1024}, {}, {1280, 800}},
        {"smaller than the minimum", {1600, 1000}, {640, 480}, titleBar, {638, 449}},
        {"no screen known", {1600, 1000}, {}, titleBar, {1600, 1000}},
        {"stored small size kept", {900, 700}, {1920, 1080}, titleBar, {900, 700}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AppDefaults::fitToScreen(row.wanted, row.available, minimum, row.frame), row.expected) << row.name;
}

TEST(ShellTextsTest, ArchiveMessageNamesSixTasksAndAgreesInNumber)
{
    struct Row {
        std::vector<std::string> ids;
        const char* listed;
        const char* agreement;
    };
    const Row rows[] = {
        {{"ATL-1"}, "ATL-1 isn't finished. Ending cancels it", "removes its worktree,"},
        {{"ATL-1", "ATL-2"}, "ATL-1, ATL-2 aren't finished. Ending cancels them", "removes their worktrees,"},
        {{"A-1", "A-2", "A-3", "A-4", "A-5", "A-6"}, "A-1, A-2, A-3, A-4, A-5, A-6 aren't", "their worktrees"},
        {{"A-1", "A-2", "A-3", "A-4", "A-5", "A-6", "A-7", "A-8", "A-9"}, "A-1, A-2, A-3, A-4, A-5, A-6 and 3 more aren't finished.",
         "their worktrees"},
    };
    for (const Row& row : rows) {
        const QString message = ShellTexts::archiveMessage(row.ids);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(row.listed))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(row.agreement))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Letting them finish archives the goal and leaves the work running.")));
    }
    EXPECT_EQ(ShellTexts::archiveTitle("Auth overhaul"), QStringLiteral("Archive Auth overhaul?"));
}

} // namespace
