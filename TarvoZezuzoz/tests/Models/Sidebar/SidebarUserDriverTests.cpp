#include <TarvoZezuzoz/Models/Sidebar/SidebarUserDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using P = UpdatePhase;
using Choice = SidebarUserDriver::Choice;

// A driver with what it showed and what its pending questions and cancellations heard.
struct DriverProbe {
    std::vector<UpdatePhase> shown;
    std::vector<std::string> heard;
    SidebarUserDriver driver{[this](UpdatePhase phase) { shown.push_back(std::move(phase)); }};

    SidebarUserDriver::Reply reply(std::string name)
    {
        return [this, name](Choice choice) { heard.push_back(name + (choice == Choice::install ? " install" : " dismiss")); };
    }
    SidebarUserDriver::Cancellation cancellation(std::string name)
    {
        return [this, name] { heard.push_back(name + " cancelled"); };
    }
    void offer(bool downloaded = false) { driver.updateFound("1.5.0", std::nullopt, downloaded, reply("offer"), "1.4.0"); }
};

TEST(SidebarUserDriver, EachReportShowsItsPhase)
{
    const struct {
        const char* name;
        std::function<void(DriverProbe&)> report;
        UpdatePhase expected;
    } rows[] = {
        {"check started", [](DriverProbe& probe) { probe.driver.checkStarted(probe.cancellation("check")); }, {P::Checking{}}},
        {"offer not downloaded", [](DriverProbe& probe) { probe.offer(); }, {P::Available{"1.5.0"}}},
        {"offer already downloaded", [](DriverProbe& probe) { probe.offer(true); }, {P::ReadyToRelaunch{"1.5.0"}}},
        {"nothing newer", [](DriverProbe& probe) { probe.driver.noUpdateFound(); }, {P::UpToDate{}}},
        {"failure", [](DriverProbe& probe) { probe.driver.failed("The disk is full."); }, {P::Failed{"The disk is full."}}},
        {"download started", [](DriverProbe& probe) { probe.driver.downloadStarted(probe.cancellation("download")); },
         {P::Downloading{0, 0}}},
        {"download pieces add up",
         [](DriverProbe& probe) {
             probe.driver.downloadStarted(nullptr);
             probe.driver.expectedLength(100);
             probe.driver.received(30);
             probe.driver.received(45);
         },
         {P::Downloading{75, 100}}},
        {"a length restarts the count",
         [](DriverProbe& probe) {
             probe.driver.received(30);
             probe.driver.expectedLength(100);
         },
         {P::Downloading{0, 100}}},
        {"unpacking", [](DriverProbe& probe) { probe.driver.extractionProgress(0.25); }, {P::Extracting{0.25}}},
        {"ready without an offer", [](DriverProbe& probe) { probe.driver.readyToRelaunch(nullptr); }, {P::ReadyToRelaunch{""}}},
        {"ready after the offer",
         [](DriverProbe& probe) {
             probe.offer();
             probe.driver.readyToRelaunch(probe.reply("restart"));
         },
         {P::ReadyToRelaunch{"1.5.0"}}},
        {"installing", [](DriverProbe& probe) { probe.driver.installing(); }, {P::Installing{}}},
        {"installed", [](DriverProbe& probe) { probe.driver.installed(); }, {P::Idle{}}},
        {"a message stays when the installation is dropped",
         [](DriverProbe& probe) {
             probe.driver.failed("gone");
             probe.driver.dismissInstallation();
         },
         {P::Failed{"gone"}}},
        {"an offer goes when the installation is dropped",
         [](DriverProbe& probe) {
             probe.offer();
             probe.driver.dismissInstallation();
         },
         {P::Idle{}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DriverProbe probe;
        row.report(probe);
        ASSERT_FALSE(probe.shown.empty());
        EXPECT_EQ(probe.shown.back(), row.expected);
        EXPECT_EQ(probe.driver.phase(), row.expected);
        EXPECT_TRUE(probe.heard.empty()) << "a report answers nothing";
    }
}

TEST(SidebarUserDriver, ThePersonsAnswersReachOnlyWhatIsPending)
{
    const struct {
        const char* name;
        std::function<void(DriverProbe&)> act;
        std::vector<std::string> heard;
        std::size_t shown;
    } rows[] = {
        {"install takes the offer", [](DriverProbe& probe) { probe.offer(); probe.driver.install(); }, {"offer install"}, 1},
        {"an answer is given once",
         [](DriverProbe& probe) {
             probe.offer();
             probe.driver.install();
             probe.driver.install();
         },
         {"offer install"}, 1},
        {"relaunch answers the restart with install",
         [](DriverProbe& probe) {
             probe.offer();
             probe.driver.readyToRelaunch(probe.reply("restart"));
             probe.driver.relaunch();
         },
         {"restart install"}, 2},
        {"dismiss answers with dismiss and shows idle", [](DriverProbe& probe) { probe.offer(); probe.driver.dismiss(); },
         {"offer dismiss"}, 2},
        {"dismiss with nothing pending still shows idle", [](DriverProbe& probe) { probe.driver.dismiss(); }, {}, 1},
        {"cancel stops the download and drops the question unanswered",
         [](DriverProbe& probe) {
             probe.offer();
             probe.driver.downloadStarted(probe.cancellation("download"));
             probe.driver.readyToRelaunch(probe.reply("restart"));
             probe.driver.cancel();
             probe.driver.install();
         },
         {"download cancelled"}, 3},
        {"an offer drops the check's cancellation",
         [](DriverProbe& probe) {
             probe.driver.checkStarted(probe.cancellation("check"));
             probe.offer();
             probe.driver.cancel();
         },
         {}, 2},
        {"a failure drops both", [](DriverProbe& probe) {
             probe.offer();
             probe.driver.failed("x");
             probe.driver.install();
             probe.driver.cancel();
         },
         {}, 2},
        {"install and cancel with nothing pending show nothing",
         [](DriverProbe& probe) {
             probe.driver.install();
             probe.driver.cancel();
         },
         {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DriverProbe probe;
        row.act(probe);
        EXPECT_EQ(probe.heard, row.heard);
        EXPECT_EQ(probe.shown.size(), row.shown);
    }
}

TEST(SidebarUserDriver, AnOfferCarriesItsChangelogOnlyFromAnHttpsAddress)
{
    const std::optional<QUrl> none;
    const struct {
        const char* notes;
        const char* own;
        std::optional<QUrl> expected;
    } rows[] = {
        {"https://updates.example.org/releases/1.5.0/notes.html#top", "1.4.0",
         QUrl(QStringLiteral("https://updates.example.org/changelog.html?from=1.4.0&to=1.5.0"))},
        {"https://updates.example.org:8443/notes.html", "1.4.0",
         QUrl(QStringLiteral("https://updates.example.org:8443/changelog.html?from=1.4.0&to=1.5.0"))},
        {"https://updates.example.org/notes.html", "", QUrl(QStringLiteral("https://updates.example.org/notes.html"))},
        {"http://updates.example.org/notes.html", "1.4.0", none},
        {"file:///etc/passwd", "1.4.0", none},
        {"javascript:alert(1)", "1.4.0", none},
        {"not an address", "1.4.0", none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notes);
        EXPECT_EQ(SidebarUserDriver::changelogFor(row.notes, row.own, "1.5.0"), row.expected);
        DriverProbe probe;
        probe.driver.updateFound("1.5.0", std::string(row.notes), false, nullptr, row.own);
        EXPECT_EQ(probe.driver.releaseNotesURL(), row.expected);
    }
    DriverProbe probe;
    probe.driver.updateFound("1.5.0", std::nullopt, false, nullptr, "1.4.0");
    EXPECT_EQ(probe.driver.releaseNotesURL(), none) << "no address, no notes";
}

} // namespace
