#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SymbolLink.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsParts.h>
#include <TarvoZezuzoz/Views/Machines/MachineSettingsSheet.h>
#include <TarvoZezuzoz/Views/Settings/AppearanceSettings.h>
#include <TarvoZezuzoz/Views/Settings/MergeHoldBanner.h>
#include <TarvoZezuzoz/Views/Settings/PromptEditor.h>
#include <TarvoZezuzoz/Views/Settings/PromptSettings.h>
#include <TarvoZezuzoz/Views/Settings/RepoList.h>
#include <TarvoZezuzoz/Views/Settings/RepoScriptsDetail.h>
#include <TarvoZezuzoz/Views/Settings/RepositoriesSettings.h>
#include <TarvoZezuzoz/Views/Settings/RunnerSettings.h>
#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPicker.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTitle.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Settings/SettingsSidebarEntry.h>
#include <TarvoZezuzoz/Views/Settings/OrgSettingsView.h>
#include <TarvoZezuzoz/Views/Settings/UpdateSettings.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoKit/Wire/Coding.h>

#include <QCheckBox>
#include <QKeySequence>
#include <cstdlib>
#include <filesystem>
#include <QComboBox>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <boost/json.hpp>

#include <algorithm>

namespace orgsettingsviewtest {

using livetest::waitUntil;
using SettingsPanes::Pane;

Wire::Member person(std::string login, std::string role = "member", std::optional<std::string> source = std::nullopt)
{
    Wire::Member member = livetest::member(std::move(login));
    member.role = std::move(role);
    member.adminSource = std::move(source);
    return member;
}

Wire::OrgRepo repo(std::string name, Wire::RepoSource source = Wire::RepoSource::github)
{
    Wire::OrgRepo result;
    result.name = std::move(name);
    result.source = source;
    return result;
}

class SettingsTest : public statetest::StateFixture {
protected:
    SettingsTest()
    {
        SettingsConfirm::ask() = [this](QWidget&, const QString& title, const QString&, const QString&) {
            asked.push_back(title);
            return confirms;
        };
    }
    ~SettingsTest() override
    {
        window.reset();
        // Panes let go of while switching go before the state they read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsConfirm::ask() = nullptr;
    }

    static void settle()
    {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    }

    Wire::ServerToClientSnapshot organisation(const std::string& role)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me = person("tester", role, role == "admin" ? std::optional<std::string>("granted") : std::nullopt);
        first.members = {first.me, person("mira"), person("owner", "admin", "github")};
        first.repos = std::vector{repo("acme/api"), repo("acme/site", Wire::RepoSource::manual), repo("labs/tool")};
        Wire::MergeHold hold;
        hold.repo = "acme/site";
        hold.reason = "Incident #42";
        hold.by = "mira";
        hold.at = 1;
        first.mergeHolds = std::vector{hold};
        first.repoOwners = std::vector<std::string>{"labs"};
        first.githubApp = Wire::GitHubAppInfo{"tarvo-acme", std::nullopt, "https://github.com/apps/tarvo-acme/settings", "https://github.com/apps/tarvo-acme/installations/new"};
        first.prompts = Wire::PromptAdditions{"Plan small.", "", "Check tests."};
        first.policy = Wire::RiskPolicy{};
        first.serverVersion = "1.8.0";
        return first;
    }

    livetest::FakeSocket liveAs(const std::string& role) { return live(organisation(role)); }

    OrgSettingsView& open()
    {
        if (!window) {
            window = std::make_unique<OrgSettingsView>(state(), SettingsServices{});
            window->show();
            settle();
        }
        return *window;
    }

    // Opens each pane of the sidebar in turn and hands over those laid out as a settings pane, each under its
    // window's title; returns how many it handed over.
    template <class Look>
    int eachSettingsPane(Look look)
    {
        int handed = 0;
        for (const SettingsPanes::Pane pane : SettingsPanes::sidebarPanes()) {
            open().select(pane);
            settle();
            auto* shown = window->pane()->findChild<SettingsPane*>();
            if (!shown)
                continue;
            SCOPED_TRACE(window->windowTitle().toStdString());
            ++handed;
            look(*shown);
        }
        return handed;
    }

    template <class Pane>
    Pane& paneOf(SettingsPanes::Pane pane)
    {
        open().select(pane);
        settle();
        auto* shown = qobject_cast<Pane*>(open().pane());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // The Secrets pane shown, and its form's fields.
    struct SecretForm {
        QComboBox* repo;
        QLineEdit* name;
        QLineEdit* value;
        QPushButton* set;
    };
    SecretForm secretForm()
    {
        open().select(Pane::secrets);
        settle();
        return {find<QComboBox>("secrets.repo"), find<QLineEdit>("secrets.name"), find<QLineEdit>("secrets.value"), find<QPushButton>("secrets.set")};
    }

    static std::vector<boost::json::object> framesOf(const livetest::FakeSocket& socket, std::string_view type)
    {
        std::vector<boost::json::object> found;
        for (const boost::json::value& frame : sent(socket))
            if (frame.is_object() && frame.as_object().contains("type") && frame.at("type").as_string() == boost::json::string_view(type.data(), type.size()))
                found.push_back(frame.as_object());
        return found;
    }

    static boost::json::object without(boost::json::object frame, std::string_view key)
    {
        frame.erase(key);
        return frame;
    }

    // The n-th request to that method and path, waited for while the event loop runs (the client's
    // requests leave through it).
    std::optional<tarvo::fake::HttpRequest> requestTo(const std::string& method, const std::string& path, std::size_t nth = 0)
    {
        std::optional<tarvo::fake::HttpRequest> found;
        waitUntil([&] {
            std::size_t seen = 0;
            for (const auto& request : factory.requests())
                if (request.method == method && request.path == path && seen++ == nth)
                    found = request;
            return found.has_value();
        });
        return found;
    }

    template <class Widget = QWidget>
    Widget* find(const char* name) const
    {
        return window->pane()->findChild<Widget*>(QString::fromLatin1(name));
    }

    std::unique_ptr<OrgSettingsView> window;
    std::vector<QString> asked;
    bool confirms = true;
};

TEST_F(SettingsTest, WindowListsFourteenPanesAndFollowsTheStoredOne)
{
    auto& shown = open();
    EXPECT_EQ(shown.size(), QSize(900, 660));
    for (const SettingsPanes::PaneInfo& info : SettingsPanes::all())
        EXPECT_NE(shown.entry(info.pane), nullptr) << info.raw;
    EXPECT_EQ(shown.selected(), Pane::repos) << "nothing stored";
    EXPECT_TRUE(shown.entry(Pane::repos)->isChecked());
    EXPECT_EQ(shown.windowTitle(), "Repositories");

    shown.entry(Pane::runner)->click();
    settle();
    EXPECT_EQ_SOON(appDefaults().string("settingsTab"), std::optional<std::string>("runner"));
    EXPECT_EQ_SOON(shown.pane()->objectName(), "RunnerSettings");

    appDefaults().setString("settingsTab", "General");
    shown.showStoredPane();
    EXPECT_EQ(shown.selected(), Pane::repos) << "names are exact";
    EXPECT_EQ(appDefaults().string("settingsTab"), std::optional<std::string>("General")) << "the stored value stays";

    state().script().post("OrgSettingsView.demoPick", QStringLiteral("people"));
    settle();
    EXPECT_EQ_SOON(shown.selected(), Pane::people);
    state().script().post("OrgSettingsView.demoPick", QStringLiteral("Runner"));
    state().script().post("OrgSettingsView.demoPick", 3);
    settle();
    EXPECT_EQ_SOON(shown.selected(), Pane::people);

    shown.entry(Pane::account)->click();
    settle();
    EXPECT_SOON(shown.entry(Pane::account)->isChecked());
    EXPECT_SOON(!shown.entry(Pane::general)->isChecked());
    EXPECT_EQ_SOON(shown.findChild<ThemedLabel*>("settings.account.title")->text(), "Not signed in");
    EXPECT_EQ_SOON(shown.findChild<ThemedLabel*>("settings.account.factory")->text(), "Studio Workspace");
}

TEST_F(SettingsTest, SnapshotHeightAndBottomScrollComeFromTheStoredSettings)
{
    auto socket = liveAs("admin");
    appDefaults().setString("height", "800");
    OrgSettingsView snapshot(state(), SettingsServices{nullptr, {}, true});
    EXPECT_EQ(snapshot.size(), QSize(900, 800));
    OrgSettingsView onScreen(state(), SettingsServices{});
    EXPECT_EQ(onScreen.size(), QSize(900, 660)) << "only a snapshot run reads the stored height";
    appDefaults().setString("height", "500");
    EXPECT_EQ(OrgSettingsView(state(), SettingsServices{nullptr, {}, true}).size(), QSize(900, 660));

    const auto scrolledPanes = [&](OrgSettingsView& shown) {
        std::vector<std::pair<int, int>> positions;
        for (const Pane pane : SettingsPanes::sidebarPanes()) {
            shown.select(pane);
            settle();
            auto* scroll = shown.pane()->findChild<SettingsPane*>();
            if (scroll && scroll->verticalScrollBar()->maximum() > 0)
                positions.emplace_back(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        }
        return positions;
    };
    onScreen.show();
    const auto atTop = scrolledPanes(onScreen);
    ASSERT_FALSE(atTop.empty()) << "some pane is taller than the window";
    for (const auto& [value, maximum] : atTop)
        EXPECT_EQ(value, 0);

    appDefaults().setString("scroll", "bottom");
    OrgSettingsView bottom(state(), SettingsServices{});
    bottom.show();
    const auto atBottom = scrolledPanes(bottom);
    ASSERT_EQ(atBottom.size(), atTop.size());
    for (const auto& [value, maximum] : atBottom)
        EXPECT_EQ(value, maximum);
}

TEST_F(SettingsTest, FactoryPanesSayNotConnectedWhileSignedOut)
{
    struct Row {
        Pane pane;
        const char* name;
        const char* detail;
    };
    const Row rows[] = {
        {Pane::account, "account.notConnected", "Add a factory from the factory menu at the top of the sidebar."},
        {Pane::appearance, "appearance.notConnected", "Connect to a factory to see its name and icon."},
        {Pane::repos, "repos.notConnected", "Connect to a factory to see its repositories."},
        {Pane::secrets, "secrets.notConnected", "Connect to a factory to see its secrets."},
        {Pane::prompts, "prompts.notConnected", "Connect to a factory to see its prompts."},
        {Pane::merging, "merging.notConnected", "Connect to a factory to see how it merges."},
        {Pane::scout, "scout.notConnected", "Connect to a factory to see its Scout settings."},
        {Pane::runner, "runner.notConnected", "Connect to a factory first."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open().select(row.pane);
        settle();
        auto* page = dynamic_cast<SettingsUnavailable*>(find(row.name));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->title(), QStringLiteral("Not connected"));
        EXPECT_EQ(page->detail(), QString::fromUtf8(row.detail));
    }
}

struct RoleCase {
    const char* name;
    std::string role;
    bool admin;
};

class RoleRows : public SettingsTest, public testing::WithParamInterface<RoleCase> {};

// What a member and an admin are offered, pane by pane.
TEST_P(RoleRows, AdminsGetTheControlsMembersGetTheLock)
{
    const bool admin = GetParam().admin;
    auto socket = liveAs(GetParam().role);
    open().select(Pane::appearance);
    settle();
    EXPECT_EQ_SOON(find("appearance.iconRow")->isVisible(), admin);
    EXPECT_EQ_SOON(find("name.save")->isVisible(), admin);
    EXPECT_EQ_SOON(find<QLineEdit>("name.field")->isEnabled(), admin);
    EXPECT_EQ_SOON(find("name.useOrgName")->isVisible(), admin);

    open().select(Pane::prompts);
    settle();
    EXPECT_EQ_SOON(find<PromptEditor>("prompts.editor.0")->editor().isReadOnly(), !admin);
    EXPECT_EQ_SOON(find("prompts.lock")->isVisible(), !admin);
    EXPECT_EQ_SOON(find("prompts.save")->isVisible(), admin);

    open().select(Pane::merging);
    settle();
    EXPECT_EQ_SOON(find<QCheckBox>("settings.toggle")->isEnabled(), admin);
    EXPECT_EQ_SOON(find("settings.adminsOnly")->isVisible(), !admin);

    open().select(Pane::scout);
    settle();
    EXPECT_EQ_SOON(find<QSpinBox>("scout.items")->isEnabled(), admin);

    open().select(Pane::repos);
    settle();
    EXPECT_EQ_SOON(find("repos.addRow")->isVisible(), admin);
    EXPECT_EQ_SOON(find("repos.remove") != nullptr, admin) << "only the hand-added repository, only for an admin";
    EXPECT_EQ_SOON(find("owners.approveRow")->isVisible(), admin);
    EXPECT_EQ_SOON(find("owners.stop") != nullptr, admin);

    open().select(Pane::people);
    settle();
    EXPECT_EQ_SOON(find("admins.row.mira")->findChild<QPushButton*>("admins.change") != nullptr, admin);
    EXPECT_EQ_SOON(find("admins.row.owner")->findChild<QPushButton*>("admins.change"), nullptr) << "owners never";
    EXPECT_EQ_SOON(find("admins.row.tester")->findChild<QPushButton*>("admins.change"), nullptr) << "nor the viewer";
}

INSTANTIATE_TEST_SUITE_P(Table, RoleRows, testing::Values(RoleCase{"member", "member", false}, RoleCase{"admin", "admin", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FactoryMessagesAreExactlyWhatThePanesSend)
{
    auto socket = liveAs("admin");
    auto& prompts = paneOf<PromptSettings>(Pane::prompts);
    auto& builder = find<PromptEditor>("prompts.editor.1")->editor();
    builder.setFocus();
    QTest::keyClicks(&builder, "Run ctest.");
    settle();
    find<QPushButton>("prompts.save")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "prompts.save").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "prompts.save")[0],
              boost::json::parse(R"({"type":"prompts.save","prompts":{"planner":"Plan small.","builder":"Run ctest.","reviewer":"Check tests."}})").as_object());
    EXPECT_FALSE(find("prompts.saved")->isVisible()) << "not before the factory holds it";
    deliver(socket, Wire::ServerToClientPromptsUpdated{prompts.editing().sent.value()}, [&] { return client().prompts()->builder == "Run ctest."; });
    settle();
    EXPECT_SOON(find("prompts.saved")->isVisible());

    open().select(Pane::merging);
    settle();
    window->pane()->findChild<QWidget*>("merging.autoFixMerges")->findChild<QCheckBox*>()->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "policy.save").size() == 1; }));
    const auto policy = framesOf(socket, "policy.save")[0].at("policy").as_object();
    EXPECT_EQ(policy.at("autoFixMerges"), boost::json::value(false));

    open().select(Pane::scout);
    settle();
    find<QSpinBox>("scout.items")->stepUp();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "policy.save").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "policy.save")[1].at("policy").at("scoutItems"), boost::json::value(4));
    EXPECT_EQ(framesOf(socket, "policy.save")[1].at("policy").at("autoFixMerges"), boost::json::value(false)) << "built on the first change";
    // A typed number is one change, sent when it is entered, not one save per keystroke.
    auto* items = find<QSpinBox>("scout.items");
    items->selectAll();
    QTest::keyClicks(items, "10");
    QTest::keyClick(items, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "policy.save").size() >= 3; }));
    EXPECT_EQ(framesOf(socket, "policy.save")[2].at("policy").at("scoutItems"), boost::json::value(10));

    open().select(Pane::repos);
    settle();
    auto* adding = find<QLineEdit>("repos.adding");
    adding->setFocus();
    QTest::keyClicks(adding, "  labs/new  ");
    QTest::keyClick(adding, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.add").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.add")[0], boost::json::parse(R"({"type":"repos.add","name":"labs/new"})").as_object());
    EXPECT_TRUE(adding->text().isEmpty());
    find<QPushButton>("repos.remove")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.remove").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.remove")[0], boost::json::parse(R"({"type":"repos.remove","name":"acme/site"})").as_object());
    EXPECT_EQ(asked.back(), "Remove acme/site?");
    find<QPushButton>("repos.refresh")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.refresh").size() == 1; }));
    EXPECT_EQ(find<QPushButton>("repos.refresh")->text(), QStringLiteral("Refreshing\u2026"));

    find("repos.row.acme/api")->findChild<QPushButton*>("repos.hold")->click();
    settle();
    auto* sheet = qobject_cast<RepositoriesSettings*>(window->pane())->holdSheet();
    ASSERT_NE(sheet, nullptr);
    auto* reason = sheet->findChild<QLineEdit*>("hold.reason");
    QTest::keyClicks(reason, "  Bad deploy  ");
    EXPECT_EQ(sheet->findChild<QPushButton*>("hold.confirm")->isEnabled(), true);
    sheet->submit();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.holdMerges").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.holdMerges")[0], boost::json::parse(R"({"type":"repos.holdMerges","repo":"acme/api","reason":"Bad deploy"})").as_object());

    auto* owners = find<QLineEdit>("owners.adding");
    owners->setFocus();
    QTest::keyClicks(owners, " Other-Org ");
    QTest::keyClick(owners, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.owners.set").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.owners.set")[0], boost::json::parse(R"({"type":"repos.owners.set","owners":["labs","Other-Org"]})").as_object());
    find<QPushButton>("owners.stop")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.owners.set").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "repos.owners.set")[1], boost::json::parse(R"({"type":"repos.owners.set","owners":[]})").as_object());

    open().select(Pane::people);
    settle();
    auto* mira = find("admins.row.mira");
    mira->findChild<QPushButton*>("admins.change")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "admins.grant").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "admins.grant")[0], boost::json::parse(R"({"type":"admins.grant","login":"mira"})").as_object());
    confirms = false;
    find("admins.row.mira")->findChild<QPushButton*>("admins.revoke")->click();
    settle();
    EXPECT_SOON(framesOf(socket, "members.revoke").empty()) << "cancelled";
    confirms = true;
    find("admins.row.mira")->findChild<QPushButton*>("admins.revoke")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "members.revoke").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "members.revoke")[0], boost::json::parse(R"({"type":"members.revoke","login":"mira"})").as_object());
}

// Each pane built of the kit opens with its title as the window names it, in a heading of its own
// that holds the pane's accessory at the right.
TEST_F(SettingsTest, EveryPaneIsHeadedByItsSettingsTitle)
{
    auto socket = liveAs("admin");
    const int headed = eachSettingsPane([&](const SettingsPane& shown) {
        const SettingsTitle& heading = shown.heading();
        EXPECT_EQ(heading.title().text(), window->windowTitle());
        EXPECT_TRUE(heading.isVisible());
        ASSERT_NE(heading.subtitle(), nullptr) << "every pane explains itself";
        EXPECT_TRUE(heading.subtitle()->wordWrap());
        EXPECT_LT(heading.title().geometry().bottom(), heading.subtitle()->geometry().top());
    });
    EXPECT_GE(headed, 10);

    open().select(Pane::repos);
    settle();
    const SettingsTitle& repos = window->pane()->findChild<SettingsPane*>()->heading();
    ASSERT_EQ(repos.accessory(), find("repos.refresh"));
    EXPECT_GT(repos.accessory()->geometry().left(), repos.title().geometry().right() + 12) << "at the right, at least 12 away";
    EXPECT_LT(repos.accessory()->geometry().top(), repos.title().geometry().bottom()) << "on the title's line";
}

// Every pane lies on the panes' own colour, so its white cards stand out from it, in either scheme.
TEST_F(SettingsTest, EveryPaneLiesOnThePaneColour)
{
    auto socket = liveAs("admin");
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        open().setPalette(Theme::palette(scheme));
        const int checked = eachSettingsPane([&](SettingsPane& shown) {
            const QImage picture = shown.grab().toImage();
            EXPECT_EQ(picture.pixelColor(8, 8).rgb(), SettingsKit::paneBG.in(scheme).rgb()) << "the corner above the title";
        });
        EXPECT_GE(checked, 10);
    }
}

// The Tasks caption names the task panel's keys as this desktop writes them.
TEST_F(SettingsTest, TheTasksCaptionNamesTheTaskPanelsKeys)
{
    open().select(Pane::general);
    settle();
    auto* tasks = window->pane()->findChild<SettingsSection*>(QStringLiteral("general.tasks"));
    ASSERT_NE(tasks, nullptr);
    const QString keys = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I).toString(QKeySequence::NativeText);
    EXPECT_EQ(tasks->captionLabel().text(), QStringLiteral("The task panel button in the toolbar (") + keys + QStringLiteral(") appears only with Peek in the side panel."));
}

// A policy change shows as chosen and as saving until the factory's policy holds it; one that the
// factory refuses, or that cannot go out, keeps the choice and says why.
TEST_F(SettingsTest, APolicyChangeIsSavedOnlyOnTheFactorysEcho)
{
    Wire::ServerToClientSnapshot first = organisation("admin");
    first.policy.maxFiles = 7;
    auto socket = live(first);
    open().select(Pane::merging);
    settle();
    const auto switchOf = [&](const char* name) { return find(name)->findChild<QCheckBox*>(); };
    const auto mark = [&] { return find<SettingsNote>("policy.mark"); };
    EXPECT_FALSE(mark()->isVisible()) << "nothing changed yet";

    switchOf("merging.autoFixMerges")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "policy.save").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "policy.save")[0],
              boost::json::parse(R"({"type":"policy.save","policy":{"maxFiles":7,"maxLines":0,"areas":[],"planApprovals":{},)"
                                 R"("finalReviews":{},"autoMerge":{},"autoFixMerges":false}})")
                  .as_object());
    settle();
    EXPECT_SOON(!switchOf("merging.autoFixMerges")->isChecked()) << "the choice shows";
    EXPECT_SOON(mark()->isVisible());
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Saving\u2026"));
    EXPECT_EQ_SOON(client().policyRecord()->autoFixMerges, std::nullopt) << "the factory's policy stays as it was, for every screen";

    Wire::RiskPolicy echoed = first.policy;
    echoed.autoFixMerges = false;
    deliver(socket, Wire::ServerToClientPolicyUpdated{echoed, {}}, [&] { return client().policyRecord()->autoFixMerges == std::optional(false); });
    settle();
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Saved"));
    EXPECT_SOON(!switchOf("merging.autoFixMerges")->isChecked());

    switchOf("merging.autoMerges")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "policy.save").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "policy.save")[1].at("policy").at("autoMerges"), boost::json::value(false));
    EXPECT_EQ(framesOf(socket, "policy.save")[1].at("policy").at("autoFixMerges"), boost::json::value(false)) << "built on the saved change";
    deliver(socket, Wire::ServerToClientError{"Only admins can change the policy.", std::nullopt}, [&] { return client().notice().has_value(); });
    settle();
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Not saved: Only admins can change the policy."));
    EXPECT_EQ_SOON(mark()->symbol().name, "exclamationmark.triangle");
    EXPECT_SOON(!switchOf("merging.autoMerges")->isChecked()) << "the choice stays";
    EXPECT_EQ_SOON(client().policyRecord()->autoMerges, std::nullopt);
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*window, scheme).save(renderPath(QStringLiteral("settings-merging-refused-%1").arg(QString::fromLatin1(schemeName(scheme))))));

    open().select(Pane::scout);
    settle();
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::reconnecting; }));
    settle();
    auto* items = find<QSpinBox>("scout.items");
    items->stepUp();
    settle();
    EXPECT_EQ_SOON(items->value(), 4) << "the choice stays";
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Not saved: You're offline: not sent"));
    EXPECT_EQ_SOON(framesOf(socket, "policy.save").size(), 2u);
    EXPECT_EQ_SOON(client().policyRecord()->scoutItems, std::nullopt);
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*window, scheme).save(renderPath(QStringLiteral("settings-scout-offline-%1").arg(QString::fromLatin1(schemeName(scheme))))));
}

TEST_F(SettingsTest, UpdatesKeepWhatAPersonHolds)
{
    auto socket = liveAs("admin");
    open().select(Pane::prompts);
    settle();
    auto& planner = find<PromptEditor>("prompts.editor.0")->editor();
    planner.setFocus();
    planner.moveCursor(QTextCursor::End);
    QTest::keyClicks(&planner, " Keep it short.");
    Wire::PromptAdditions theirs{"Plan in steps.", "", "Check tests."};
    deliver(socket, Wire::ServerToClientPromptsUpdated{theirs}, [&] { return client().prompts()->planner == "Plan in steps."; });
    settle();
    EXPECT_EQ_SOON(planner.toPlainText(), QStringLiteral("Plan small. Keep it short.")) << "unsaved edits stay";
    EXPECT_SOON(find("prompts.changedElsewhere")->isVisible());

    open().select(Pane::repos);
    settle();
    auto* adding = find<QLineEdit>("repos.adding");
    adding->setFocus();
    QTest::keyClicks(adding, "labs/half");
    Wire::ServerToClientReposUpdated update;
    update.repos = {repo("acme/api"), repo("labs/tool"), repo("labs/more")};
    for (int burst = 0; burst < 5; ++burst) {
        update.repos.push_back(repo("labs/more" + std::to_string(burst)));
        deliver(socket, Wire::ServerToClientReposUpdated{update}, [&] { return client().feed().repos().size() == update.repos.size(); });
    }
    settle();
    EXPECT_EQ_SOON(find<QLineEdit>("repos.adding"), adding);
    EXPECT_EQ_SOON(adding->text(), "labs/half");
    EXPECT_EQ_SOON(window->focusWidget(), adding);
    EXPECT_SOON(find("repos.row.labs/more4") != nullptr);
    EXPECT_EQ_SOON(find("repos.row.acme/site"), nullptr);
}

// The list's rows in order as a person reads them: owner headings, repositories and the no-matches line.
std::vector<QString> repoListRows(const QWidget& pane)
{
    std::vector<std::pair<int, QString>> rows;
    for (const QWidget* row : pane.findChildren<QWidget*>()) {
        if (!row->isVisibleTo(&pane))
            continue;
        const int top = row->mapTo(&pane, QPoint(0, 0)).y();
        if (const auto* heading = qobject_cast<const RepoList::OwnerHeader*>(row))
            rows.emplace_back(top, QStringLiteral("owner ") + heading->findChild<QLabel*>()->text());
        else if (const auto* none = qobject_cast<const RepoList::NoMatches*>(row))
            rows.emplace_back(top, none->findChild<QLabel*>()->text());
        else if (row->objectName().startsWith(QStringLiteral("repos.row.")))
            rows.emplace_back(top, row->objectName().mid(10));
    }
    std::ranges::sort(rows);
    std::vector<QString> texts;
    for (const auto& [top, text] : rows)
        texts.push_back(text);
    return texts;
}

TEST_F(SettingsTest, RepositoriesGroupByOwnerAndTheSearchNarrowsThem)
{
    auto socket = liveAs("member");
    open().select(Pane::repos);
    settle();
    auto* filter = find<QLineEdit>("repos.filter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("Search 3 repositories"));
    const struct {
        const char* query;
        std::vector<QString> rows;
    } cases[] = {
        {"", {"owner acme", "acme/api", "acme/site", "owner labs", "labs/tool"}},
        {"ACME", {"acme/api", "acme/site"}},
        {" tool ", {"labs/tool"}},
        {"zzz", {QStringLiteral("No repos match \u2018zzz\u2019")}},
        {"", {"owner acme", "acme/api", "acme/site", "owner labs", "labs/tool"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.query);
        filter->setFocus();
        filter->selectAll();
        QTest::keyClick(filter, Qt::Key_Delete);
        QTest::keyClicks(filter, QString::fromLatin1(each.query));
        settle();
        EXPECT_EQ_SOON(repoListRows(*window->pane()), each.rows);
    }
}

TEST_F(SettingsTest, HeldRepositoryLiftsAfterConfirming)
{
    auto socket = liveAs("member");
    open().select(Pane::repos);
    settle();
    auto* banner = find("repos.row.acme/site")->findChild<MergeHoldBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(find("repos.row.acme/site")->findChild<QPushButton*>("repos.hold"), nullptr);
    banner->confirmLift();
    settle();
    ASSERT_SOON(banner->confirmation() != nullptr);
    banner->confirmation()->findChild<QPushButton*>("lift.confirm")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.releaseMerges").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.releaseMerges")[0], boost::json::parse(R"({"type":"repos.releaseMerges","repo":"acme/site"})").as_object());
}

TEST_F(SettingsTest, NameGoesOverHttpAndARefusalKeepsWhatWasTyped)
{
    auto socket = liveAs("admin");
    open().select(Pane::appearance);
    settle();
    auto* field = find<QLineEdit>("name.field");
    field->setFocus();
    QTest::keyClicks(field, "  Acme Works  ");
    factory.route("PUT", "/api/name", tarvo::fake::Reply::text(403, "Only admins can rename the factory."));
    QTest::keyClick(field, Qt::Key_Return);
    const auto refused = requestTo("PUT", "/api/name");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header("Content-Type"), "application/json");
    EXPECT_EQ(boost::json::parse(refused->body), boost::json::parse(R"({"name":"Acme Works"})"));
    ASSERT_TRUE(waitUntil([&] { return find("name.problem")->isVisible(); }));
    EXPECT_EQ(find("name.problem")->findChild<ThemedLabel*>("settings.note.text")->text(), "Only admins can rename the factory.");
    EXPECT_EQ(field->text(), "  Acme Works  ");

    factory.route("PUT", "/api/name", tarvo::fake::Reply::empty(204));
    find<QPushButton>("name.save")->click();
    ASSERT_TRUE(requestTo("PUT", "/api/name", 1));
    deliver(socket, Wire::ServerToClientNameUpdated{std::string("Acme Works")}, [&] { return client().displayName() == std::optional<std::string>("Acme Works"); });
    settle();
    EXPECT_SOON(!find("name.problem")->isVisible());
    EXPECT_SOON(!find<QPushButton>("name.save")->isEnabled()) << "the field now holds the factory's name";

    factory.route("DELETE", "/api/name", tarvo::fake::Reply::empty(204));
    find("name.useOrgName")->findChild<QPushButton*>()->click();
    const auto dropped = requestTo("DELETE", "/api/name");
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->body.empty());
}

TEST_F(SettingsTest, IconIsCheckedBeforeItIsSent)
{
    auto socket = liveAs("admin");
    auto& appearance = paneOf<AppearanceSettings>(Pane::appearance);
    const QString folder = this->folder("files");
    QDir().mkpath(folder);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString text = write("notes.png", "hello, not an image");
    appearance.upload(text);
    settle();
    EXPECT_EQ_SOON(find("appearance.iconRow")->findChild<ThemedLabel*>("settings.row.detail")->text(), "That isn't an image.");
    // Any format the image decoder reads passes; a PNG's first bytes on something else do not.
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(Qt::red);
    for (const char* format : {"BMP", "GIF", "PNG"}) {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!square.save(&buffer, format))
            continue;
        EXPECT_EQ(AppearanceSettings::check(write(QStringLiteral("icon.%1").arg(QLatin1String(format)), encoded)), std::nullopt) << format;
    }
    const QByteArray headerOnly = QByteArray::fromStdString(livetest::redPng()).left(33) + QByteArray(200, 'x');
    EXPECT_EQ(AppearanceSettings::check(write("broken.png", headerOnly)), std::optional<std::string>("That isn't an image."));
    QByteArray big = QByteArray::fromStdString(livetest::redPng());
    big.append(QByteArray(2'097'152, 'x'));
    appearance.upload(write("big.png", big));
    settle();
    EXPECT_EQ_SOON(find("appearance.iconRow")->findChild<ThemedLabel*>("settings.row.detail")->text(), "The icon can be up to 2 MB.");
    const auto before = factory.requests();
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const auto& request) { return request.path == "/api/icon"; }));

    factory.route("PUT", "/api/icon", tarvo::fake::Reply::empty(204));
    const QByteArray png = QByteArray::fromStdString(livetest::redPng());
    appearance.upload(write("icon.png", png));
    EXPECT_TRUE(appearance.busy());
    appearance.upload(write("again.png", png));
    const auto sentIcon = requestTo("PUT", "/api/icon");
    ASSERT_TRUE(sentIcon);
    EXPECT_EQ(sentIcon->header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(sentIcon->body, png.toStdString());
    ASSERT_TRUE(waitUntil([&] { return !appearance.busy(); }));
    const auto after = factory.requests();
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& request) { return request.path == "/api/icon"; }), 1)
        << "a second file while busy is not sent";
}

// The scripted demo's icon pick names a file on this computer: a development build sends it, a
// release build takes no file from a script.
TEST_F(SettingsTest, TheDemosIconPickSendsAFileOnlyInADevelopmentBuild)
{
    auto socket = liveAs("admin");
    auto& appearance = paneOf<AppearanceSettings>(Pane::appearance);
    const QString folder = this->folder("demo-files");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath("icon.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(livetest::redPng()));
    file.close();
    factory.route("PUT", "/api/icon", tarvo::fake::Reply::empty(204));
    state().script().post("AppearanceSettings.demoPick", file.fileName());
#ifdef NDEBUG
    EXPECT_FALSE(appearance.busy());
    settle();
    const auto sent = factory.requests();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const auto& request) { return request.path == "/api/icon"; }));
#else
    EXPECT_TRUE(appearance.busy());
    EXPECT_TRUE(requestTo("PUT", "/api/icon"));
    ASSERT_TRUE(waitUntil([&] { return !appearance.busy(); }));
#endif
}

TEST_F(SettingsTest, IconRemovalIsOneDeleteAndARefusalSaysWhy)
{
    factory.route("GET", "/media/icon.png", tarvo::fake::Reply::bytes(200, livetest::redPng(), "image/png"));
    Wire::ServerToClientSnapshot first = organisation("admin");
    first.icon = "/media/icon.png";
    auto socket = live(first);
    auto& appearance = paneOf<AppearanceSettings>(Pane::appearance);
    auto* remove = find<QPushButton>("appearance.remove");
    ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); })) << "an icon is shown, so it can be removed";

    factory.route("DELETE", "/api/icon", tarvo::fake::Reply::text(403, "Only admins can change the icon."));
    remove->click();
    EXPECT_TRUE(appearance.busy());
    EXPECT_FALSE(remove->isEnabled()) << "one removal at a time";
    const auto refused = requestTo("DELETE", "/api/icon");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->body.empty());
    ASSERT_TRUE(waitUntil([&] { return !appearance.busy(); }));
    EXPECT_EQ(find("appearance.iconRow")->findChild<ThemedLabel*>("settings.row.detail")->text(), "Only admins can change the icon.");
    EXPECT_TRUE(remove->isEnabled()) << "the icon is still the factory's";

    factory.route("DELETE", "/api/icon", tarvo::fake::Reply::empty(204));
    remove->click();
    ASSERT_TRUE(requestTo("DELETE", "/api/icon", 1));
    ASSERT_TRUE(waitUntil([&] { return !appearance.busy(); }));
    EXPECT_FALSE(find("appearance.iconRow")->findChild<ThemedLabel*>("settings.row.detail")->isVisible());
    deliver(socket, Wire::ServerToClientIconUpdated{std::nullopt}, [&] { return !client().factoryIcon().iconLink(); });
    settle();
    EXPECT_SOON(!remove->isEnabled()) << "the factory has no icon left to remove";
    const auto all = factory.requests();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& request) { return request.method == "DELETE" && request.path == "/api/icon"; }), 2);
}

// A typed value goes to the factory in one "secrets.set" and is emptied from its field once sent;
// nothing in the pane ever shows it, and a send that cannot go keeps it where it was typed.
TEST_F(SettingsTest, SecretValuesGoOnceToTheFactoryAndAreNeverShownBack)
{
    auto socket = liveAs("admin");
    const auto [repo, name, value, set] = secretForm();
    ASSERT_TRUE(repo && name && value && set);
    EXPECT_TRUE(find("secrets.form")->isVisible());
    EXPECT_EQ(repo->count(), 3);
    EXPECT_EQ(value->echoMode(), QLineEdit::Password);
    repo->setCurrentIndex(repo->findText("acme/site"));
    QTest::keyClicks(name, "npm_token");
    QTest::keyClicks(value, "hunter2-secret");
    EXPECT_FALSE(set->isEnabled());
    EXPECT_EQ(find("secrets.valueRow")->findChild<ThemedLabel*>("settings.row.detail")->text(),
              "A name is capital letters, digits and _, and doesn't start with a digit.");
    name->clear();
    QTest::keyClicks(name, "NPM_TOKEN");
    EXPECT_TRUE(set->isEnabled());
    QTest::keyClick(value, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "secrets.set").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "secrets.set")[0],
              boost::json::parse(R"({"type":"secrets.set","repo":"acme/site","name":"NPM_TOKEN","value":"hunter2-secret"})").as_object());
    EXPECT_TRUE(value->text().isEmpty()) << "the value is let go of once sent";
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(set->isEnabled());

    Wire::RepoSecret listed;
    listed.repo = "acme/site";
    listed.name = "NPM_TOKEN";
    listed.updatedBy = "tester";
    listed.updatedAt = 1;
    deliver(socket, Wire::ServerToClientSecretsUpdated{{listed}}, [&] { return client().feed().secrets().size() == 1; });
    settle();
    ASSERT_SOON(find("secrets.row") != nullptr);
    for (QLabel* label : window->pane()->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("hunter2")) << label->objectName().toStdString();
    for (QLineEdit* field : window->pane()->findChildren<QLineEdit*>())
        EXPECT_FALSE(field->text().contains("hunter2")) << field->objectName().toStdString();

    repo->setCurrentIndex(0);
    find("secrets.row")->findChild<QPushButton*>("secrets.replace")->click();
    EXPECT_EQ(repo->currentText(), "acme/site");
    EXPECT_EQ(name->text(), "NPM_TOKEN");
    EXPECT_TRUE(value->hasFocus() || !window->isActiveWindow());

    find("secrets.row")->findChild<QPushButton*>("secrets.delete")->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), "Delete NPM_TOKEN?");
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "secrets.delete").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "secrets.delete")[0], boost::json::parse(R"({"type":"secrets.delete","repo":"acme/site","name":"NPM_TOKEN"})").as_object());

    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    QTest::keyClicks(value, "second");
    set->click();
    EXPECT_EQ(value->text(), "second") << "a value that could not go stays where it was typed";
    EXPECT_EQ(framesOf(socket, "secrets.set").size(), 1u);
}

// The scripted demo's notices: one readies the form for a new secret, the other fills and sets it
// as a person would, and a name that is no secret's name sends nothing and says why.
TEST_F(SettingsTest, DemoNoticesReadyTheSecretFormAndSetASecret)
{
    auto socket = liveAs("admin");
    const auto [repo, name, value, set] = secretForm();
    ASSERT_TRUE(repo && name && value && set);
    repo->setCurrentIndex(repo->findText("acme/site"));
    QTest::keyClicks(name, "LEFT_OVER");
    QTest::keyClicks(value, "typed before");
    state().script().post("SecretsSettings.demoAdd");
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(value->text().isEmpty());
    EXPECT_EQ(repo->currentText(), "acme/site") << "the chosen repository stays";

    state().script().post("SecretsSettings.demoSave", {}, {{"name", QString("npm")}, {"value", QString("hunter2-secret")}});
    EXPECT_EQ(find("secrets.valueRow")->findChild<ThemedLabel*>("settings.row.detail")->text(),
              "A name is capital letters, digits and _, and doesn't start with a digit.");
    state().script().post("SecretsSettings.demoSave", {}, {{"name", QString("NPM_TOKEN")}, {"value", QString("hunter2-secret")}});
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "secrets.set").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "secrets.set")[0],
              boost::json::parse(R"({"type":"secrets.set","repo":"acme/site","name":"NPM_TOKEN","value":"hunter2-secret"})").as_object());
    EXPECT_TRUE(value->text().isEmpty());
    EXPECT_TRUE(name->text().isEmpty());
}

// The ages a pane shows are true as time goes by, not only when the factory last sent them, and
// the row a person may hold is the same row after.
TEST_F(SettingsTest, AgesInThePanesTickOnWhileShown)
{
    clock.setWall(wallClock);
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = organisation("admin");
    first.mergeHolds->front().at = now - 90'000;
    Wire::RepoSecret listed;
    listed.repo = "acme/api";
    listed.name = "API_KEY";
    listed.updatedBy = "owner";
    listed.updatedAt = now - 90'000;
    first.secrets = {listed};
    auto socket = live(first);
    // A value cut to fit its row keeps its whole text in its tooltip.
    const auto text = [](const QLabel& label) { return label.text(); };
    const auto whole = [](const QLabel& label) { return label.toolTip(); };
    const struct {
        Pane pane;
        const char* row;
        const char* text;
        QString (*read)(const QLabel&);
        QString before;
        QString after;
    } places[] = {
        {Pane::repos, "repos.row.acme/site", "hold.detail", text, QStringLiteral("Incident #42 \u00B7 mira, 1m ago"),
            QStringLiteral("Incident #42 \u00B7 mira, 11m ago")},
        {Pane::secrets, "secrets.row", "settings.row.value", whole, QStringLiteral("acme/api \u00B7 set by @owner, 1m"),
            QStringLiteral("acme/api \u00B7 set by @owner, 11m")},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.row);
        open().select(place.pane);
        settle();
        ASSERT_SOON(find(place.row) != nullptr);
        QWidget* row = find(place.row);
        const auto shown = [&] { return place.read(*row->findChild<QLabel*>(QLatin1String(place.text))); };
        EXPECT_EQ_SOON(shown(), place.before);
        wallClock += std::chrono::minutes(10);
        clock.setWall(wallClock);
        ASSERT_TRUE(timers->fire("ages"));
        EXPECT_EQ_SOON(shown(), place.after);
        EXPECT_EQ(find(place.row), row);
        wallClock -= std::chrono::minutes(10);
        clock.setWall(wallClock);
    }
}

TEST_F(SettingsTest, MembersSeeSecretsButCannotSetThem)
{
    Wire::ServerToClientSnapshot first = organisation("member");
    Wire::RepoSecret listed;
    listed.repo = "acme/api";
    listed.name = "API_KEY";
    listed.updatedBy = "owner";
    listed.updatedAt = 1;
    first.secrets = {listed};
    auto socket = live(first);
    open().select(Pane::secrets);
    settle();
    ASSERT_SOON(find("secrets.row") != nullptr);
    EXPECT_EQ_SOON(find("secrets.row")->findChild<QPushButton*>("secrets.replace"), nullptr);
    EXPECT_EQ_SOON(find("secrets.row")->findChild<QPushButton*>("secrets.delete"), nullptr);
    EXPECT_SOON(!find("secrets.form")->isVisible());
    state().script().post("SecretsSettings.demoSave", {}, {{"name", QString("API_KEY")}, {"value", QString("hunter2-secret")}});
    // Frames arrive in the order sent: once a later one is there, any "secrets.set" would be too.
    const std::size_t presences = framesOf(socket, "presence").size();
    ASSERT_TRUE(client().send(Wire::ClientMessage(Wire::ClientMessagePresence{std::string("after")})));
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "presence").size() == presences + 1; }));
    EXPECT_TRUE(framesOf(socket, "secrets.set").empty()) << "the demo sets no secret for a member";
}

// A repository's row opens its worktree scripts in place of the list (remembered across windows,
// its name matched in any letter case); a save is one "repos.scripts.set" and reads "Saved" only
// once the factory holds it; a factory change under typed text is said, not taken.
TEST_F(SettingsTest, ARepositoryRowOpensItsWorktreeScriptsAndSavesThemWhole)
{
    Wire::ServerToClientSnapshot first = organisation("admin");
    Wire::RepoWorktreeScripts stored;
    stored.repo = "acme/api";
    stored.scripts.setup = "npm ci";
    stored.updatedBy = "mira";
    first.scripts = std::vector{stored};
    auto socket = live(first);
    auto& repos = paneOf<RepositoriesSettings>(Pane::repos);
    EXPECT_EQ(find("repos.row.acme/api")->toolTip(), "Open acme/api's worktree scripts");
    QTest::mouseClick(find("repos.row.acme/api"), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    RepoScriptsDetail* detail = repos.scriptsDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(appDefaults().string("reposSelected"), std::optional<std::string>("acme/api"));
    EXPECT_EQ(detail->findChild<QPlainTextEdit*>("scripts.field.3")->toPlainText(), "npm ci");
    auto* save = detail->findChild<QPushButton*>("scripts.save");
    EXPECT_FALSE(save->isEnabled()) << "nothing changed yet";

    detail->findChild<QPlainTextEdit*>("scripts.field.4")->setPlainText("npm test");
    auto* timeout = detail->findChild<QLineEdit*>("scripts.timeout");
    QTest::keyClicks(timeout, "ten");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(detail->findChild<ThemedLabel*>("scripts.status")->text(), "The time-out is a whole number of seconds, from 1 to 86400.");
    timeout->clear();
    QTest::keyClicks(timeout, "900");
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "repos.scripts.set").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "repos.scripts.set")[0],
              boost::json::parse(R"({"type":"repos.scripts.set","repo":"acme/api","scripts":{"setup":"npm ci","checks":"npm test","timeoutSecs":900},)"
                                 R"("prompts":{"planner":"","builder":"","reviewer":""}})")
                  .as_object());
    EXPECT_NE(detail->findChild<ThemedLabel*>("scripts.status")->text(), "Saved") << "not before the factory holds it";
    Wire::RepoWorktreeScripts echoed = stored;
    echoed.scripts.checks = "npm test";
    echoed.scripts.timeoutSecs = 900;
    echoed.prompts = Wire::PromptAdditions{"", "", ""};
    deliver(socket, Wire::ServerToClientReposUpdated{first.repos, std::vector{echoed}, std::nullopt},
            [&] { return client().scripts("acme/api") && client().scripts("acme/api")->scripts.checks; });
    settle();
    EXPECT_EQ_SOON(detail->findChild<ThemedLabel*>("scripts.status")->text(), "Saved");

    auto* planner = detail->findChild<PromptEditor*>("scripts.prompt.0");
    planner->editor().setFocus();
    QTest::keyClicks(&planner->editor(), "Keep plans short.");
    Wire::RepoWorktreeScripts theirs = echoed;
    theirs.scripts.setup = "pnpm install";
    deliver(socket, Wire::ServerToClientReposUpdated{first.repos, std::vector{theirs}, std::nullopt},
            [&] { return client().scripts("acme/api")->scripts.setup == std::optional<std::string>("pnpm install"); });
    settle();
    EXPECT_EQ_SOON(planner->text(), "Keep plans short.");
    EXPECT_EQ_SOON(detail->findChild<QPlainTextEdit*>("scripts.field.3")->toPlainText(), "npm ci") << "typed drafts are kept whole";
    EXPECT_SOON(detail->findChild<QWidget*>("scripts.changedElsewhere")->isVisible());
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*window, scheme).save(renderPath(QStringLiteral("settings-repo-scripts-") + QLatin1String(schemeName(scheme)))));

    detail->findChild<QPushButton*>("scripts.back")->click();
    settle();
    EXPECT_EQ_SOON(repos.scriptsDetail(), nullptr);
    EXPECT_EQ_SOON(appDefaults().string("reposSelected"), std::optional<std::string>(""));
    EXPECT_SOON(find("repos.row.acme/api") != nullptr);

    appDefaults().setString("reposSelected", "ACME/Site");
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto& again = paneOf<RepositoriesSettings>(Pane::repos);
    ASSERT_NE(again.scriptsDetail(), nullptr) << "a stored name in another letter case opens at once";
    EXPECT_EQ(again.scriptsDetail()->repo(), "acme/site");
    appDefaults().setString("reposSelected", "gone/repo");
    again.refresh();
    settle();
    EXPECT_EQ_SOON(again.scriptsDetail(), nullptr) << "a name no repository has shows the list";
    EXPECT_EQ_SOON(appDefaults().string("reposSelected"), std::optional<std::string>("gone/repo")) << "and stays stored";
}

TEST_F(SettingsTest, RunnerPaneEmbedsTheMachineFormAndRenamesTrimmed)
{
    const QString home = folder("home");
    QDir().mkpath(home + "/.config/tarvo");
    QFile record(home + "/.config/tarvo/runner.json");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    Wire::ServerToClientSnapshot first = organisation("member");
    Wire::Machine machine;
    machine.id = "m-1";
    machine.name = "studio";
    machine.owner = "tester";
    machine.online = true;
    machine.version = "1.0.0";
    first.machines = {machine};
    auto socket = live(first);
    record.write(QByteArray::fromStdString(R"({"url":")" + factory.baseUrl() + R"(","runnerId":"m-1"})"));
    record.close();
    auto& runner = paneOf<RunnerSettings>(Pane::runner);
    ASSERT_NE(runner.machineForm(), nullptr);
    EXPECT_TRUE(runner.machineForm()->embedded());
    EXPECT_EQ(runner.machineForm()->findChild<QWidget*>("machineSettings.cancel"), nullptr);
    EXPECT_EQ(find<ThemedLabel>("runner.name")->text(), "studio");
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(*window, scheme).save(renderPath(QStringLiteral("settings-runner-thisComputer-") + QLatin1String(schemeName(scheme)))));
    auto* nickname = find<QLineEdit>("runner.nickname");
    EXPECT_EQ(nickname->text(), "studio");
    nickname->setText("  studio ");
    QTest::keyClick(nickname, Qt::Key_Return);
    settle();
    EXPECT_SOON(framesOf(socket, "machine.rename").empty()) << "Return follows Rename's rule";
    nickname->setText(" lab-box ");
    QTest::keyClick(nickname, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "machine.rename").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "machine.rename")[0], boost::json::parse(R"({"type":"machine.rename","machine":"m-1","name":"lab-box"})").as_object());

    // The factory takes the name and sends the machine back with it.
    machine.name = "lab-box";
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientMachineUpdated{machine})));
    EXPECT_SOON(client().machines().changes().empty());

    MachineSettingsSheet& form = *runner.machineForm();
    const auto footerError = [&] { return form.findChild<QLabel*>("machineSettings.footerError"); };
    ASSERT_TRUE(form.save());
    EXPECT_FALSE(form.showsSaved()) << "saved only once the factory has the settings";
    EXPECT_TRUE(form.isVisible()) << "embedded, a save keeps the form";
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "machine.settings").size() == 1; }));
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientError{"Not now.", std::nullopt})));
    EXPECT_SOON(footerError()->isVisibleTo(&form));
    EXPECT_EQ(footerError()->text(), "Couldn't change the settings of lab-box: Not now.");
    EXPECT_FALSE(form.showsSaved());

    ASSERT_TRUE(form.save());
    EXPECT_FALSE(footerError()->isVisibleTo(&form)) << "the next save waits afresh";
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "machine.settings").size() == 2; }));
    const auto sent = Wire::decodeJSON<Wire::MachineSettings>(boost::json::serialize(framesOf(socket, "machine.settings")[1].at("settings")));
    ASSERT_TRUE(sent);
    machine.settings = *sent;
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientMachineUpdated{machine})));
    EXPECT_SOON(form.showsSaved());
}

TEST_F(SettingsTest, RunnerPaneOffersToAddThisComputerWithoutAnEnrolment)
{
    auto socket = liveAs("member");
    auto& runner = paneOf<RunnerSettings>(Pane::runner);
    EXPECT_TRUE(find("runner.addRow")->isVisible());
    EXPECT_EQ(find<QAbstractButton>("runner.add")->isEnabled(), runner.localRunner().program().has_value());
}

// The add page takes its own height, not the tallest page's, and its button is the prominent one.
TEST_F(SettingsTest, TheRunnerAddPageTakesItsOwnHeightAndItsButtonStandsOut)
{
    auto socket = liveAs("member");
    auto& runner = paneOf<RunnerSettings>(Pane::runner);
    QWidget* pages = runner.findChild<QWidget*>(QStringLiteral("runner.pages"));
    ASSERT_NE(pages, nullptr);
    QWidget* row = find("runner.addRow");
    ASSERT_NE(row, nullptr);
    // The add page is the one shown, and the pages take no more height than it needs at its width.
    QWidget* shown = nullptr;
    for (QWidget* page : pages->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (page->isVisibleTo(pages))
            shown = shown ? nullptr : page;
    ASSERT_NE(shown, nullptr) << "one page shows";
    ASSERT_TRUE(shown->isAncestorOf(row));
    const auto needed = [](const QWidget* widget) {
        return widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
    };
    EXPECT_SOON(pages->height() == needed(shown)) << pages->height() << " for a page that needs " << needed(shown);
    EXPECT_SOON(row->height() == needed(row)) << row->height() << " for a row that needs " << needed(row);
    EXPECT_NE(qobject_cast<PrimaryButton*>(find<QAbstractButton>("runner.add")), nullptr);
}

// The error reports' explanation is a link: the accent's text with the arrow out of the window, no
// button face, and it opens the page in the browser.
TEST_F(SettingsTest, TheReportsExplanationLooksLikeALinkAndOpensThePage)
{
    std::vector<QUrl> opened;
    state().operations().browser = [&opened](const QUrl& address) {
        opened.push_back(address);
        return true;
    };
    open().select(Pane::general);
    settle();
    auto* link = qobject_cast<SymbolLink*>(find("general.reportsLink"));
    ASSERT_NE(link, nullptr) << "a link, not a push button";
    EXPECT_EQ(link->title().text(), QStringLiteral("What's sent, and what never is"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_EQ(link->title().color().in(scheme), Theme::accent.in(scheme));
    // The title is drawn in that colour, not in a button's text colour.
    const QImage drawn = link->grab(link->title().geometry()).toImage();
    const QColor accent = Theme::accent.in(*link);
    int inked = 0;
    int accented = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.lightness() < 200) {
                ++inked;
                accented += std::abs(pixel.hue() - accent.hue()) < 12 && pixel.saturation() > 80 ? 1 : 0;
            }
        }
    ASSERT_GT(inked, 0);
    EXPECT_GT(accented * 2, inked) << accented << " of " << inked << " inked pixels in the accent";
    link->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}

// Without a runner beside the app the button is off and the row says why.
TEST_F(SettingsTest, AddingThisComputerSaysWhyItCannot)
{
    auto socket = liveAs("member");
    const QString noRunner = QStringLiteral("This copy of Tarvo Zezuzoz has no runner (tarvo-runner) beside it or in its install folder, so it can't "
                                            "add this computer.");
    const std::pair<std::optional<QString>, QString> rows[] = {
        {std::nullopt, noRunner},
        {QStringLiteral("/opt/tarvo/bin/tarvo-runner"), QStringLiteral("Add it to run agents here, starting at login. Nothing to install first.")},
    };
    for (const auto& [program, detail] : rows) {
        RunnerSettings pane(state(), program);
        pane.show();
        settle();
        auto* row = pane.findChild<QWidget*>(QStringLiteral("runner.addRow"));
        auto* add = pane.findChild<QAbstractButton*>(QStringLiteral("runner.add"));
        ASSERT_TRUE(row && add);
        ASSERT_TRUE(row->isVisible());
        EXPECT_EQ(row->findChild<ThemedLabel*>(QStringLiteral("settings.row.detail"))->text(), detail);
        EXPECT_EQ(add->isEnabled(), program.has_value());
        EXPECT_EQ(add->toolTip(), program ? QString() : noRunner);
    }
}

// The check's row says what the last check found; the channel is kept in the settings and a change
// forgets that answer. A build that does not update itself keeps the automatic checks off.
TEST_F(SettingsTest, UpdatesTellTheLastAnswerAndKeepTheChannel)
{
    using namespace std::chrono_literals;
    ScopedEnvironment environment;
    environment.set("TARVO_UPDATE_DEMO", QByteArray("uptodate"));
    paneOf<UpdateSettings>(Pane::updates);
    auto* check = find<SettingsButtonRow>("updates.check");
    auto* channel = find<SettingsPicker>("updates.channel");
    auto* automatic = find<SettingsToggle>("updates.automatic");
    ASSERT_TRUE(check && channel && automatic);
    EXPECT_EQ(check->value().text(), "Not checked yet");
    EXPECT_FALSE(automatic->toggle().isChecked()) << "this build checks no feed by itself";
    check->button().click();
    clock.advance(1500ms);
    settle();
    EXPECT_EQ_SOON(check->value().text(), "Up to date");

    channel->picker().setCurrentIndex(1);
    emit channel->picker().activated(1);
    settle();
    EXPECT_EQ_SOON(state().appDefaults().string(Updater::channelKey), "beta");
    EXPECT_SOON(check->value().text().startsWith("Checked ")) << check->value().text().toStdString();
    automatic->toggle().click();
    settle();
    EXPECT_SOON(!automatic->toggle().isChecked()) << "the switch does not turn on where nothing is checked";
}

// The subtitle tells where this copy's updates come from: a copy in the person's own folder updates
// itself from the release feed, one the package manager installed is updated with its package.
TEST_F(SettingsTest, TheUpdatesSubtitleTellsASelfUpdatingCopyFromAPackagedOne)
{
    struct Row {
        const char* name;
        std::filesystem::path program;
        QString subtitle;
    };
    const Row rows[] = {
        {"own folder", std::filesystem::path(folder("home").toStdString()) / "bin" / "TarvoZezuzoz",
         QStringLiteral("Tarvo Zezuzoz updates itself from tarvo.dev. Runners and the factory's server update on their own.")},
        {"packaged", "/usr/bin/TarvoZezuzoz",
         QStringLiteral("Tarvo Zezuzoz is updated with its package, from tarvo.dev or your distribution's repository. "
                        "Runners and the factory's server update on their own.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launch({});
        SelfUpdateSetup setup;
        setup.releases = factory.baseUrl() + "/releases/";
        setup.key = std::string(tarvo::fake::kReleasePublicKey);
        setup.running = "1.0.0";
        setup.program = row.program;
        setup.installFolder = std::filesystem::path(folder("data").toStdString()) / "tarvo-zezuzoz";
        state().updater().useReleases(setup);
        auto& pane = paneOf<UpdateSettings>(Pane::updates);
        auto* subtitle = pane.findChild<ThemedLabel*>(QStringLiteral("settings.pane.subtitle"));
        ASSERT_NE(subtitle, nullptr);
        EXPECT_EQ(subtitle->text(), row.subtitle);
    }
}

// Every pane, light and dark, signed out and as an admin of a live factory.
TEST_F(SettingsTest, RendersEveryPane)
{
    const auto renderAll = [&](const QString& suffix) {
        for (const SettingsPanes::PaneInfo& info : SettingsPanes::all()) {
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                open().select(info.pane);
                settle();
                const QString name = QStringLiteral("settings-%1-%2-%3").arg(QString::fromUtf8(info.raw.data(), qsizetype(info.raw.size())), suffix,
                                                                         QString::fromLatin1(schemeName(scheme)));
                EXPECT_TRUE(drawInScheme(*window, scheme).save(renderPath(name))) << name.toStdString();
            }
        }
    };
    renderAll(QStringLiteral("signedOut"));
    window.reset();
    auto socket = liveAs("admin");
    renderAll(QStringLiteral("admin"));
}

} // namespace orgsettingsviewtest
