// The goal editor drawn offscreen: its sections in demo mode and live, what a save sends to the
// fake factory, and how it ends: confirmed by the factory's update, refused, or timed out.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/GoalEditor/EditorParts.h>
#include <TarvoZezuzoz/Views/GoalEditor/GoalEditorFields.h>
#include <TarvoZezuzoz/Views/GoalEditor/GoalEditorView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace goaleditorviewtest {
namespace {

using namespace std::chrono_literals;
using GoalEditor::Section;

class GoalEditorViewTest : public statetest::StateFixture {
protected:
    GoalEditorView& editor(std::optional<std::string> goalID = std::nullopt)
    {
        if (!m_editor) {
            state().sheets().setGoalSheet(goalID ? MachineSheet::edit(*goalID) : MachineSheet::makeNew());
            m_editor = std::make_unique<GoalEditorView>(state(), goalID);
            m_editor->resize(1100, 900);
            m_editor->setPalette(Theme::palette(Scheme::light));
            m_editor->show();
            settle();
        }
        return *m_editor;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_editor)
            m_editor->flush();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return editor().findChild<T*>(name);
    }

    QString labelText(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    void type(const QString& name, const QString& text)
    {
        auto* input = find<QLineEdit>(name);
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->setFocus();
        QTest::keyClicks(input, text);
        settle();
    }

    void clickSave()
    {
        auto* save = find<QAbstractButton>(QStringLiteral("goalEditor.save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        settle();
    }

    bool shows(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&editor());
    }

    // Fills a valid new folder goal.
    void fillNewGoal()
    {
        type(QStringLiteral("goalEditor.name"), QStringLiteral("  Auth overhaul "));
        type(QStringLiteral("goalEditor.folder"), QStringLiteral("~/Projects/auth"));
    }

    // The factory tells the app the organisation's repositories.
    void deliverRepos(livetest::FakeSocket& socket, std::vector<Wire::OrgRepo> repos)
    {
        Wire::ServerToClientReposUpdated update;
        update.repos = std::move(repos);
        const std::size_t count = update.repos.size();
        deliver(socket, Wire::ServerToClient(update), [&] { return client().feed().repos().size() == count; });
    }

    void deliverGoal(livetest::FakeSocket& socket, Wire::Goal goal)
    {
        const int before = client().goalUpdates();
        deliver(socket, Wire::ServerToClient(Wire::ServerToClientGoalUpdated{std::move(goal)}), [&] { return client().goalUpdates() > before; });
        settle();
    }

    // Fills and saves a new goal; the request id the save went out with.
    std::string saveNewGoal(livetest::FakeSocket& socket)
    {
        fillNewGoal();
        clickSave();
        return sentRequestID(socket);
    }

    // The request id of the next "goal.save" the factory receives; the frame is kept in `m_lastSave`.
    std::string sentRequestID(livetest::FakeSocket& socket)
    {
        auto frame = socket.waitFor(tarvo::fake::jsonType("goal.save"));
        if (!frame) {
            ADD_FAILURE() << frame.error();
            return {};
        }
        m_lastSave = livetest::json(frame->data);
        const boost::json::value* id = m_lastSave.as_object().if_contains("requestId");
        return id && id->is_string() ? std::string(id->as_string()) : std::string();
    }

    std::unique_ptr<GoalEditorView> m_editor;
    boost::json::value m_lastSave;
};

Wire::ServerToClientSnapshot echoingSnapshot()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.echoesRequestIds = true;
    return first;
}

Wire::ServerToClient goalSaveUpdate(std::string id, std::string name, std::string prefix, std::optional<std::string> requestID)
{
    Wire::Goal goal = livetest::goal(std::move(id), std::move(name));
    goal.prefix = std::move(prefix);
    return Wire::ServerToClient(Wire::ServerToClientGoalUpdated{std::move(goal), std::move(requestID)});
}

Wire::ServerToClient goalSaveError(std::string message, std::optional<std::string> requestID)
{
    return Wire::ServerToClient(Wire::ServerToClientError{std::move(message), std::move(requestID)});
}

// The organisation of the section tests: "g1" led by mira, who names herself; teams; prompts of
// the organisation, the planner's longer than two lines hold.
Wire::ServerToClientSnapshot ledByMira(std::string myRole)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.front().lead = "mira";
    first.goals.front().prompts = Wire::PromptAdditions{"", "Run make check.", ""};
    first.me.role = myRole;
    first.members = {livetest::member("tester", {"platform"}), livetest::member("mira", {"design", "platform"})};
    first.members.front().role = myRole;
    first.members.back().name = "Mira Quist";
    first.prompts = Wire::PromptAdditions{"Plan in small steps, each with a test that fails first. Name the files each step touches. Say what "
                                          "is left out and why, and what a reviewer should look at first.",
                                          "", "Check the tests."};
    return first;
}

std::vector<QString> menuTexts(QToolButton& button)
{
    emit button.menu()->aboutToShow();
    std::vector<QString> texts;
    for (QAction* item : button.menu()->actions())
        texts.push_back(item->isSeparator() ? QStringLiteral("---") : item->text());
    return texts;
}

void choose(QToolButton& button, const QString& text)
{
    emit button.menu()->aboutToShow();
    for (QAction* item : button.menu()->actions())
        if (item->text() == text)
            return item->trigger();
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

TEST_F(GoalEditorViewTest, RendersEverySectionInBothSchemes)
{
    auto live = this->live();
    Wire::OrgRepo api;
    api.name = "acme/api";
    api.defaultBranch = "main";
    api.description = "The public API";
    Wire::OrgRepo web;
    web.name = "acme/web";
    web.isPrivate = true;
    deliverRepos(live, {api, web});
    GoalEditorView& shown = editor();
    shown.fill("name", "Auth overhaul");
    shown.fill("repo", "acme/api");
    shown.fill("builder", "Run make test before you push.");
    shown.fill("due", "2026-06-03");
    settle();
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        shown.setPalette(Theme::palette(scheme));
        shown.resize(1100, 900);
        settle();
        EXPECT_TRUE(shown.grab().toImage().save(renderPath(QStringLiteral("goal-editor-window-") + QLatin1String(schemeName(scheme)))));
        for (const Section section : GoalEditor::sections) {
            QWidget* card = shown.sectionCard(section);
            const std::string_view name = GoalEditor::sectionText(section).name;
            EXPECT_TRUE(card->grab().toImage().save(renderPath(QStringLiteral("goal-editor-") + QLatin1String(name.data(), qsizetype(name.size()))
                                                               + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }
}

// Beside a form that would be narrower than its widest row the rail keeps only its markers, their
// titles on hover; 577 is the editor's width in the smallest window.
TEST_F(GoalEditorViewTest, TheRailFoldsToItsMarkersWhereTheFormHasNoRoomBesideIt)
{
    struct Width {
        int editor;
        bool titled;
    };
    auto live = this->live();
    Wire::OrgRepo api;
    api.name = "acme/api";
    api.defaultBranch = "main";
    api.description = "The public API, its gateway and the workers behind it";
    deliverRepos(live, {api});
    GoalEditorView& shown = editor();
    shown.fill("repo", "acme/api");
    settle();
    auto* scroll = find<QScrollArea>(QStringLiteral("goalEditor.form"));
    auto* look = find<EditorParts::RailRow>(QStringLiteral("goalEditor.rail.look"));
    ASSERT_TRUE(scroll && look);
    for (const Width width : {Width{1100, true}, Width{577, false}, Width{900, true}}) {
        shown.resize(width.editor, 900);
        settle();
        EXPECT_EQ_SOON(look->showsTitle(), width.titled) << width.editor;
        EXPECT_EQ(look->toolTip(), width.titled ? QString() : QStringLiteral("Look")) << width.editor;
        EXPECT_SOON(scroll->widget()->width() <= scroll->viewport()->width()) << width.editor;
        EXPECT_SOON(!scroll->horizontalScrollBar()->isVisible()) << width.editor;
    }
    shown.resize(577, 900);
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        shown.setPalette(Theme::palette(scheme));
        settle();
        EXPECT_TRUE(shown.grab().toImage().save(renderPath(QStringLiteral("goal-editor-narrow-") + QLatin1String(schemeName(scheme)))));
        EXPECT_TRUE(scroll->widget()->grab().toImage().save(renderPath(QStringLiteral("goal-editor-narrow-form-") + QLatin1String(schemeName(scheme)))));
    }
}

TEST_F(GoalEditorViewTest, RepositoryRowsShowTheirOwnersAvatar)
{
    auto live = this->live();
    Wire::OrgRepo api;
    api.name = "acme/api";
    api.ownerAvatarUrl = "https://avatars.example.com/u/1";
    Wire::OrgRepo cli;
    cli.name = "Tools/cli";
    deliverRepos(live, {api, cli});
    editor().fill("repo", "acme/api");
    settle();
    struct OwnerRow {
        QString repo;
        std::string login;
        bool picture;
    };
    for (const OwnerRow& row : {OwnerRow{QStringLiteral("acme/api"), "acme", true}, OwnerRow{QStringLiteral("Tools/cli"), "Tools", false}}) {
        QWidget* line = find(QStringLiteral("goalEditor.repo.") + row.repo);
        ASSERT_NE(line, nullptr) << row.repo.toStdString();
        auto* owner = line->findChild<MemberAvatar*>(QStringLiteral("owner"));
        ASSERT_NE(owner, nullptr) << row.repo.toStdString();
        EXPECT_EQ(owner->member().login, row.login);
        EXPECT_EQ(MemberAvatar::pictureAddress(owner->member()).has_value(), row.picture);
        EXPECT_EQ(MemberAvatar::initials(owner->member()), QString::fromStdString(row.login.substr(0, 1)).toUpper());
        EXPECT_EQ(owner->sizeHint(), QSize(22, 22));
    }
}

TEST_F(GoalEditorViewTest, DemoModeSectionsWorkAndSaveSaysOffline)
{
    GoalEditorView& shown = editor();
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.title")), QStringLiteral("New goal"));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.preview.name")), QStringLiteral("Untitled goal"));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.preview.id")), QStringLiteral("\u2014"));
    type(QStringLiteral("goalEditor.name"), QStringLiteral("Auth overhaul"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("goalEditor.prefix"))->text(), QStringLiteral("AO"));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.preview.id")), QStringLiteral("AO-1"));
    EXPECT_FALSE(shows(QStringLiteral("goalEditor.failure")));

    clickSave();
    EXPECT_TRUE(shown.form().attempted);
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.codeProblem")), QStringLiteral("Say which folder its code is in."));
    EXPECT_FALSE(shown.saving());

    type(QStringLiteral("goalEditor.folder"), QStringLiteral("~/Projects/auth"));
    clickSave();
    EXPECT_EQ(shown.failure(), std::string(GoalEditor::offlineFailure));
    EXPECT_TRUE(shows(QStringLiteral("goalEditor.failure")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("goalEditor.name"))->text(), QStringLiteral("Auth overhaul")) << "everything typed stays";
    EXPECT_TRUE(state().sheets().goalSheet().has_value());
    type(QStringLiteral("goalEditor.prefix"), QStringLiteral("-"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        shown.setPalette(Theme::palette(scheme));
        settle();
        EXPECT_TRUE(shown.grab().toImage().save(renderPath(QStringLiteral("goal-editor-failure-") + QLatin1String(schemeName(scheme)))));
    }
}

TEST_F(GoalEditorViewTest, UntouchedProblemsWaitForTheFirstSave)
{
    GoalEditorView& shown = editor();
    EXPECT_FALSE(shows(QStringLiteral("goalEditor.codeProblem")));
    type(QStringLiteral("goalEditor.prefix"), QStringLiteral("a-b"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("goalEditor.prefix"))->text(), QStringLiteral("A-B"));
    EXPECT_TRUE(shown.form().prefixEdited);
    type(QStringLiteral("goalEditor.name"), QStringLiteral("Other"));
    EXPECT_EQ(shown.form().prefix, "A-B") << "a typed prefix no longer follows the name";
    auto* rail = find<EditorParts::RailRow>(QStringLiteral("goalEditor.rail.team"));
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(rail->isFinished());
    EXPECT_FALSE(find<EditorParts::RailRow>(QStringLiteral("goalEditor.rail.basics"))->isFinished());
}

TEST_F(GoalEditorViewTest, NewGoalSaveSendsOneGoalSaveAndClosesOnItsUpdate)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    clickSave();
    ASSERT_TRUE(shown.saving());
    EXPECT_TRUE(client().savingGoal());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("goalEditor.save"))->text(), QStringLiteral("Creating\u2026"));
    const std::string requestID = sentRequestID(socket);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(QString::fromStdString(requestID))
                    .hasMatch())
        << requestID;
    EXPECT_EQ(m_lastSave,
              livetest::json(R"({"type":"goal.save","goal":{"id":"","name":"Auth overhaul","prefix":"AO","color":"#2EA043","summary":"",)"
                             R"("lead":"tester","repos":[],"folder":"~/Projects/auth"},"requestId":")" + requestID + R"("})"));

    Wire::Goal unrelated = livetest::goal("g9", "Something else");
    deliverGoal(socket, unrelated);
    EXPECT_TRUE(shown.saving()) << "an update for another goal leaves the save waiting";

    Wire::Goal created = livetest::goal("g-new", "Auth overhaul");
    created.prefix = "AO";
    deliverGoal(socket, created);
    EXPECT_SOON(!state().sheets().goalSheet().has_value());
    EXPECT_FALSE(client().savingGoal());
    EXPECT_EQ(state().navigation().destination(), Destination::goal("g-new"));
}

TEST_F(GoalEditorViewTest, RefusalKeepsTheFormAndSaysWhy)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    clickSave();
    ASSERT_TRUE(socket.waitFor(tarvo::fake::jsonType("goal.save")));
    Wire::ServerToClientError error;
    error.message = "A goal with the prefix AO already exists.";
    deliver(socket, Wire::ServerToClient(error), [&] { return !shown.saving(); });
    settle();
    EXPECT_EQ_SOON(shown.failure(), "A goal with the prefix AO already exists.");
    EXPECT_EQ_SOON(find<EditorParts::FailureLine>(QStringLiteral("goalEditor.failure"))->text(), QStringLiteral("A goal with the prefix AO already exists."));
    EXPECT_SOON(!client().savingGoal());
    EXPECT_SOON(!client().notice()) << "the editor took the notice, so no toast repeats it";
    EXPECT_EQ_SOON(find<QAbstractButton>(QStringLiteral("goalEditor.save"))->text(), QStringLiteral("Create goal"));
    EXPECT_EQ_SOON(find<QLineEdit>(QStringLiteral("goalEditor.folder"))->text(), QStringLiteral("~/Projects/auth"));

    Wire::Goal late = livetest::goal("g-new", "Auth overhaul");
    late.prefix = "AO";
    deliverGoal(socket, late);
    EXPECT_TRUE(state().sheets().goalSheet().has_value()) << "a late update after a refusal does not close the editor";
}

TEST_F(GoalEditorViewTest, NoAnswerWithinFifteenSecondsTimesOut)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    clickSave();
    ASSERT_TRUE(socket.waitFor(tarvo::fake::jsonType("goal.save")));
    clock.advance(14s);
    settle();
    EXPECT_SOON(shown.saving());
    clock.advance(1s);
    settle();
    EXPECT_SOON(!shown.saving());
    EXPECT_SOON(!client().savingGoal());
    EXPECT_EQ_SOON(shown.failure(), std::string(GoalEditor::timeoutFailure));
    EXPECT_EQ_SOON(find<QAbstractButton>(QStringLiteral("goalEditor.save"))->text(), QStringLiteral("Create goal"));
    EXPECT_SOON(state().sheets().goalSheet().has_value());
}

// A timer of the monotonic clock stands still while the computer sleeps; the wait counts the sleep.
TEST_F(GoalEditorViewTest, TheTimeOutCountsTheTimeTheComputerSlept)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    clickSave();
    ASSERT_TRUE(socket.waitFor(tarvo::fake::jsonType("goal.save")));
    clock.advance(5s);
    clock.suspend(20s);
    settle();
    EXPECT_SOON(shown.saving()) << "nothing runs while the computer sleeps";
    clock.advance(1s);
    settle();
    EXPECT_SOON(!shown.saving()) << "the first look after waking finds the 15 seconds gone";
    EXPECT_SOON(!client().savingGoal());
    EXPECT_EQ_SOON(shown.failure(), std::string(GoalEditor::timeoutFailure));
}

// A due day the factory cannot be sent keeps the goal from going out and says why under the date.
TEST_F(GoalEditorViewTest, ADueDayBefore1970IsSaidAndNotSent)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    shown.fill("due", "1969-07-20");
    settle();
    EXPECT_SOON(shows(QStringLiteral("goalEditor.dueProblem")));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.dueProblem")), QStringLiteral("Pick a day after 1 January 1970."));
    EXPECT_SOON(!find<EditorParts::RailRow>(QStringLiteral("goalEditor.rail.team"))->isFinished());
    EXPECT_EQ_SOON(shown.form().due, QDate(1969, 7, 20)) << "the picker's minimum does not rewrite the day";
    clickSave();
    EXPECT_FALSE(shown.saving());
    EXPECT_TRUE(shown.form().attempted);

    shown.fill("due", "1970-01-02");
    settle();
    EXPECT_SOON(!shows(QStringLiteral("goalEditor.dueProblem")));
    clickSave();
    auto frame = socket.waitFor(tarvo::fake::jsonType("goal.save"));
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_TRUE(livetest::json(frame->data).at("goal").as_object().contains("due"));
}

// Who may hand a goal on and change its agent instructions: its lead or an admin; anyone else sees
// the lead and the instructions locked, with who may change them.
TEST_F(GoalEditorViewTest, AGoalIsLockedForAllButItsLeadAndAdmins)
{
    struct LockRow {
        const char* name;
        std::string login;
        std::string role;
        bool locked;
        bool settingsLink;
    };
    for (const LockRow& row : {LockRow{"another member", "tester", "member", true, false}, LockRow{"its lead", "mira", "member", false, false},
                               LockRow{"an admin", "tester", "admin", false, true}}) {
        SCOPED_TRACE(row.name);
        m_editor.reset();
        Wire::ServerToClientSnapshot first = ledByMira(row.role);
        first.me = livetest::member(row.login);
        first.me.role = row.role;
        auto socket = live(first);
        editor("g1");
        EXPECT_EQ(find<QToolButton>(QStringLiteral("goalEditor.lead"))->isEnabled(), !row.locked);
        EXPECT_EQ(shows(QStringLiteral("goalEditor.leadLock")), row.locked);
        EXPECT_EQ(shows(QStringLiteral("goalEditor.promptLock")), row.locked);
        QWidget* builder = find(QStringLiteral("goalEditor.role.builder"));
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->findChild<QPlainTextEdit*>(QStringLiteral("editor"))->isReadOnly(), row.locked);
        EXPECT_EQ(builder->findChild<QLabel*>(QStringLiteral("goalDetail"))->text(),
                  row.locked ? QStringLiteral("\u00B7 appended \u00B7 read-only") : QStringLiteral("\u00B7 appended"));
        EXPECT_EQ(builder->findChild<QWidget*>(QStringLiteral("editInSettings"))->isVisibleTo(builder), row.settingsLink);
        if (!row.locked)
            continue;
        EXPECT_EQ(labelText(QStringLiteral("goalEditor.leadLock")), QStringLiteral("Only mira or an admin can hand it to someone else."));
        EXPECT_EQ(labelText(QStringLiteral("goalEditor.promptLock")), QStringLiteral("Only mira or an admin can change these."));
        GoalEditorView& shown = editor("g1");
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            shown.setPalette(Theme::palette(scheme));
            settle();
            for (const Section section : {Section::team, Section::prompts}) {
                const std::string_view name = GoalEditor::sectionText(section).name;
                EXPECT_TRUE(shown.sectionCard(section)->grab().toImage().save(renderPath(QStringLiteral("goal-editor-locked-")
                                                                                         + QLatin1String(name.data(), qsizetype(name.size())) + QLatin1Char('-')
                                                                                         + QLatin1String(schemeName(scheme)))));
            }
        }
    }
}

// A role card's badge follows what is typed; a long organisation text folds to two lines with
// "Show all"; the settings link opens the settings on their Prompts pane.
TEST_F(GoalEditorViewTest, RoleCardsFollowTheGoalsAndTheOrganisationsInstructions)
{
    auto socket = live(ledByMira("admin"));
    auto opened = std::make_shared<int>(0);
    state().palette().openSettings = [opened] { ++*opened; };
    editor("g1");
    QWidget* planner = find(QStringLiteral("goalEditor.role.planner"));
    QWidget* builder = find(QStringLiteral("goalEditor.role.builder"));
    QWidget* reviewer = find(QStringLiteral("goalEditor.role.reviewer"));
    const auto badge = [](QWidget* card) { return card->findChild<CapsuleBadge*>(QStringLiteral("badge"))->style().text; };
    EXPECT_EQ(badge(planner), QStringLiteral("Not set"));
    EXPECT_EQ(badge(builder), QStringLiteral("Only addition"));
    EXPECT_EQ(badge(reviewer), QStringLiteral("Not set"));
    EXPECT_EQ(builder->findChild<QLabel*>(QStringLiteral("orgText"))->text(), QStringLiteral("None for building."));
    EXPECT_FALSE(builder->findChild<QWidget*>(QStringLiteral("showAll"))->isVisibleTo(builder));
    EXPECT_FALSE(reviewer->findChild<QWidget*>(QStringLiteral("showAll"))->isVisibleTo(reviewer)) << "a short line has nothing to unfold";

    auto* editorOfPlanner = planner->findChild<QPlainTextEdit*>(QStringLiteral("editor"));
    editorOfPlanner->setFocus();
    QTest::keyClicks(editorOfPlanner, QStringLiteral("   "));
    settle();
    EXPECT_EQ_SOON(badge(planner), QStringLiteral("Not set")) << "blank text adds nothing";
    QTest::keyClicks(editorOfPlanner, QStringLiteral("Plan"));
    settle();
    EXPECT_EQ_SOON(badge(planner), QStringLiteral("Adds to org"));

    auto* showAll = planner->findChild<EditorParts::LinkText*>(QStringLiteral("showAll"));
    auto* orgText = planner->findChild<QLabel*>(QStringLiteral("orgText"));
    ASSERT_TRUE(showAll->isVisibleTo(planner));
    const int folded = orgText->maximumHeight();
    showAll->click();
    settle();
    EXPECT_EQ_SOON(showAll->text(), QStringLiteral("Show less"));
    EXPECT_SOON(orgText->maximumHeight() > folded);
    EXPECT_EQ_SOON(reviewer->findChild<QLabel*>(QStringLiteral("orgText"))->maximumHeight(), folded) << "only that card unfolds";
    showAll->click();
    settle();
    EXPECT_EQ_SOON(showAll->text(), QStringLiteral("Show all"));
    EXPECT_EQ_SOON(orgText->maximumHeight(), folded);

    planner->findChild<EditorParts::LinkText*>(QStringLiteral("editInSettings"))->click();
    EXPECT_EQ(state().appDefaults().string("settingsTab"), "prompts");
    EXPECT_EQ(*opened, 1);
}

TEST_F(GoalEditorViewTest, LeadTeamAndDueMenus)
{
    auto socket = live(ledByMira("member"));
    GoalEditorView& shown = editor();
    auto* lead = find<QToolButton>(QStringLiteral("goalEditor.lead"));
    EXPECT_EQ(lead->text(), QStringLiteral("You"));
    EXPECT_EQ(menuTexts(*lead), (std::vector<QString>{QStringLiteral("You (@tester)"), QStringLiteral("Mira Quist (@mira)")}));
    EXPECT_FALSE(lead->menu()->actions().front()->icon().isNull()) << "the shown lead is checked";
    EXPECT_TRUE(lead->menu()->actions().back()->icon().isNull());
    choose(*lead, QStringLiteral("Mira Quist (@mira)"));
    settle();
    EXPECT_EQ_SOON(lead->text(), QStringLiteral("Mira Quist"));
    EXPECT_EQ_SOON(shown.form().lead, "mira");

    auto* team = find<QToolButton>(QStringLiteral("goalEditor.teamMenu"));
    EXPECT_TRUE(shows(QStringLiteral("goalEditor.teamMenu")));
    EXPECT_FALSE(shows(QStringLiteral("goalEditor.team"))) << "known teams are picked, not typed";
    EXPECT_EQ(team->text(), QStringLiteral("No team"));
    EXPECT_EQ(menuTexts(*team), (std::vector<QString>{QStringLiteral("No team"), QStringLiteral("---"), QStringLiteral("@design"), QStringLiteral("@platform")}));
    choose(*team, QStringLiteral("@platform"));
    settle();
    EXPECT_EQ_SOON(team->text(), QStringLiteral("@platform"));

    auto* due = find<QToolButton>(QStringLiteral("goalEditor.due"));
    EXPECT_EQ(due->text(), QStringLiteral("No due date"));
    EXPECT_FALSE(shows(QStringLiteral("goalEditor.duePicker")));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.dueHint")), QStringLiteral("Shows on the goal and its timeline."));
    choose(*due, QStringLiteral("Set a due date"));
    settle();
    const QDate inTwoWeeks =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count()).date().addDays(14);
    EXPECT_EQ(shown.form().due, inTwoWeeks);
    EXPECT_TRUE(shows(QStringLiteral("goalEditor.duePicker")));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.dueHint")), QStringLiteral("Move it later to extend it."));
    EXPECT_EQ(menuTexts(*due), std::vector<QString>{QStringLiteral("Remove due date")});
    choose(*due, QStringLiteral("Remove due date"));
    settle();
    EXPECT_EQ_SOON(shown.form().due, std::nullopt);
    EXPECT_SOON(!shows(QStringLiteral("goalEditor.duePicker")));
}

// The picker rewrites the repository text: a pick goes last, a click again drops it in any letter
// case, "Make default" puts it first; the search filters only what is not chosen.
TEST_F(GoalEditorViewTest, RepositoryPickerChoosesOrdersAndFilters)
{
    auto socket = live();
    Wire::OrgRepo ax;
    ax.name = "a/x";
    Wire::OrgRepo by;
    by.name = "b/y";
    deliverRepos(socket, {ax, by});
    GoalEditorView& shown = editor();
    QTest::mouseClick(find(QStringLiteral("goalEditor.source.repo")), Qt::LeftButton);
    settle();
    EXPECT_SOON(shows(QStringLiteral("goalEditor.picker")));
    EXPECT_SOON(!shows(QStringLiteral("goalEditor.codeProblem"))) << "switching the source touches nothing";
    const auto clickRow = [&](const QString& name) {
        QWidget* line = find(QStringLiteral("goalEditor.repo.") + name);
        ASSERT_NE(line, nullptr) << name.toStdString();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(20, line->height() / 2));
        settle();
    };
    clickRow(QStringLiteral("a/x"));
    clickRow(QStringLiteral("b/y"));
    EXPECT_EQ(shown.form().repo, "a/x, b/y");
    EXPECT_NE(find(QStringLiteral("goalEditor.repo.a/x"))->findChild<QLabel*>(QStringLiteral("default")), nullptr);
    auto* makeDefault = find(QStringLiteral("goalEditor.repo.b/y"))->findChild<QAbstractButton*>(QStringLiteral("makeDefault"));
    ASSERT_NE(makeDefault, nullptr);
    makeDefault->click();
    settle();
    EXPECT_EQ_SOON(shown.form().repo, "b/y, a/x");

    shown.fill("repo", "B/Y, a/x");
    settle();
    clickRow(QStringLiteral("b/y"));
    EXPECT_EQ(shown.form().repo, "a/x") << "the same repository in another letter case is dropped";
    type(QStringLiteral("goalEditor.repoFilter"), QStringLiteral("zzz"));
    EXPECT_NE(find(QStringLiteral("goalEditor.repo.a/x")), nullptr) << "a chosen repository stays whatever the search";
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.repo.noMatches")), QStringLiteral("No repos match \u2018zzz\u2019"));
    EXPECT_TRUE(shows(QStringLiteral("goalEditor.repoFilter.clear")));
    QTest::mouseClick(find(QStringLiteral("goalEditor.repoFilter.clear")), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(shown.form().repoFilter, "");
    EXPECT_SOON(find(QStringLiteral("goalEditor.repo.b/y")) != nullptr);
}

// A palette cell picks its colour; the custom cell opens the colour panel, whose every colour is
// taken at once; a stored text that is no colour opens as custom, its look gray.
TEST_F(GoalEditorViewTest, LookCellsAndTheCustomColour)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.back().color = "plum-ish";
    auto socket = live(first);
    GoalEditorView& shown = editor();
    QTest::mouseClick(find(QStringLiteral("goalEditor.color.13")), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.colorName")), QStringLiteral("Indigo"));
    QTest::mouseClick(find(QStringLiteral("goalEditor.color.custom")), Qt::LeftButton);
    settle();
    auto* panel = find<QColorDialog>(QStringLiteral("goalEditor.colorPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    panel->setCurrentColor(QColor(0x12, 0x34, 0xab));
    settle();
    EXPECT_EQ_SOON(shown.form().color, GoalColors::Choice(GoalColors::CustomChoice{"#1234AB"}));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.colorName")), QStringLiteral("Custom"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.colorHex")), QStringLiteral("#1234AB"));
    m_editor.reset();

    GoalEditorView& stored = editor("g2");
    EXPECT_EQ(stored.form().color, GoalColors::Choice(GoalColors::CustomChoice{"plum-ish"}));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.colorName")), QStringLiteral("Custom"));
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.colorHex")), QStringLiteral("PLUM-ISH"));
    EXPECT_EQ(stored.form().customColor, "#6366F1") << "the custom cell keeps the editor's first custom colour";
    EXPECT_EQ(GoalEditorFields::swatchColor(stored.form().color), QColor(Qt::gray));
}

// The sheet names a goal the factory does not hold: the editor makes a new goal, and says so.
TEST_F(GoalEditorViewTest, AGoalTheFactoryDoesNotHoldIsMadeAnew)
{
    auto socket = live();
    GoalEditorView& shown = editor("g-gone");
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.title")), QStringLiteral("New goal"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("goalEditor.save"))->text(), QStringLiteral("Create goal"));
    EXPECT_EQ(shown.form(), GoalEditor::Form{});
    fillNewGoal();
    clickSave();
    auto frame = socket.waitFor(tarvo::fake::jsonType("goal.save"));
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(livetest::json(frame->data).at("goal").at("id"), "");
    Wire::Goal created = livetest::goal("g-new", "Auth overhaul");
    created.prefix = "AO";
    deliverGoal(socket, created);
    EXPECT_SOON(!state().sheets().goalSheet().has_value());
    EXPECT_EQ(state().navigation().destination(), Destination::goal("g-new"));
}

TEST_F(GoalEditorViewTest, EditingARenamedGoalClosesOnItsID)
{
    auto socket = live();
    editor("g1");
    EXPECT_EQ(labelText(QStringLiteral("goalEditor.title")), QStringLiteral("Edit Launch"));
    auto* name = find<QLineEdit>(QStringLiteral("goalEditor.name"));
    name->selectAll();
    type(QStringLiteral("goalEditor.name"), QStringLiteral("Launch v2"));
    type(QStringLiteral("goalEditor.prefix"), QStringLiteral("LCH"));
    type(QStringLiteral("goalEditor.folder"), QStringLiteral("~/launch"));
    // A change of the organisation while the person types leaves what they typed.
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientGoalUpdated{livetest::goal("g2", "Polish again")}), [&] {
        return client().goalRecord("g2")->name == "Polish again";
    });
    settle();
    EXPECT_EQ_SOON(name->text(), QStringLiteral("Launch v2"));
    clickSave();
    auto frame = socket.waitFor(tarvo::fake::jsonType("goal.save"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(livetest::json(frame->data).at("goal").at("id"), "g1");
    Wire::Goal renamed = livetest::goal("g1", "Launch v2");
    deliverGoal(socket, renamed);
    EXPECT_SOON(!state().sheets().goalSheet().has_value());
}

TEST_F(GoalEditorViewTest, CancelWhileWaitingTurnsTheFlagOff)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    fillNewGoal();
    clickSave();
    ASSERT_TRUE(shown.saving());
    QTest::keyClick(&shown, Qt::Key_Escape);
    EXPECT_TRUE(livetest::waitUntil([&] { return !state().sheets().goalSheet().has_value(); }));
    EXPECT_FALSE(client().savingGoal());
}

// The demo's jump lands at once even with motion on; the rail's glides there.
TEST_F(GoalEditorViewTest, DemoFillJumpsToASectionOnlyByItsExactName)
{
    Motion::shared().setReduced(false);
    GoalEditorView& shown = editor();
    shown.resize(1100, 500);
    settle();
    auto* scroll = find<QScrollArea>(QStringLiteral("goalEditor.form"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    const auto top = [&](Section section) { return std::min(shown.sectionCard(section)->mapTo(scroll->widget(), QPoint()).y(), bar->maximum()); };
    state().script().post("GoalEditorView.demoFill", {}, {{"field", QStringLiteral("section")}, {"value", QStringLiteral("Look")}});
    settle();
    EXPECT_EQ_SOON(bar->value(), 0);
    state().script().post("GoalEditorView.demoFill", {}, {{"field", QStringLiteral("section")}, {"value", QStringLiteral("look")}});
    settle();
    EXPECT_SOON(bar->value() > 0);
    EXPECT_EQ_SOON(bar->value(), top(Section::look));
    EXPECT_SOON(!SpringScroll::gliding(*scroll));

    QTest::mouseClick(find(QStringLiteral("goalEditor.rail.code")), Qt::LeftButton);
    EXPECT_TRUE(SpringScroll::gliding(*scroll));
    EXPECT_TRUE(livetest::waitUntil([&] { return !SpringScroll::gliding(*scroll); }));
    EXPECT_EQ(bar->value(), top(Section::code));
    state().script().post("GoalEditorView.demoFill", {}, {{"field", QStringLiteral("color")}, {"value", QStringLiteral("indigo")}});
    settle();
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.colorName")), QStringLiteral("Indigo"));
    EXPECT_EQ_SOON(labelText(QStringLiteral("goalEditor.colorHex")), QStringLiteral("#6366F1"));
}

// A factory that echoes request ids answers a save by its id alone: an update or a notice that
// names no request, or another one, is not this save's answer, whatever it holds.
TEST_F(GoalEditorViewTest, AnEchoingFactoryAnswersTheSaveByItsRequestID)
{
    struct AnswerRow {
        const char* name;
        std::function<Wire::ServerToClient(const std::string& requestID)> answer;
        bool closes;
        std::optional<std::string> failure;
        std::optional<std::string> notice;
    };
    const std::string taken = "A goal with the prefix AO already exists.";
    const std::vector<AnswerRow> rows{
        {"its echoed update", [](const std::string& id) { return goalSaveUpdate("g-new", "Auth overhaul", "AO", id); }, true, {}, {}},
        {"its echoed update, named as the factory chose",
         [](const std::string& id) { return goalSaveUpdate("g-new", "Auth overhaul (2)", "AO2", id); }, true, {}, {}},
        {"an update of the same prefix and name naming no request",
         [](const std::string&) { return goalSaveUpdate("g-other", "Auth overhaul", "AO", std::nullopt); }, false, {}, {}},
        {"an update echoing another save",
         [](const std::string&) { return goalSaveUpdate("g-other", "Auth overhaul", "AO", "another-save"); }, false, {}, {}},
        {"its refusal", [&](const std::string& id) { return goalSaveError(taken, "goal.save:" + id); }, false, taken, {}},
        {"the refusal of another save", [&](const std::string&) { return goalSaveError(taken, "goal.save:another-save"); }, false, {}, taken},
        {"a notice naming no request", [](const std::string&) { return goalSaveError("The runner went away.", std::nullopt); }, false, {},
         "The runner went away."},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_editor.reset();
        client().clearNotice();
        auto socket = live(echoingSnapshot());
        GoalEditorView& shown = editor();
        const std::string requestID = saveNewGoal(socket);
        ASSERT_FALSE(requestID.empty());
        ASSERT_TRUE(shown.saving());
        EXPECT_FALSE(client().noticeAnswersGoalSave()) << "the window shows every notice";
        const int updates = client().goalUpdates();
        deliver(socket, row.answer(requestID), [&] { return client().goalUpdates() > updates || client().notice() || !shown.saving(); });
        settle();
        EXPECT_EQ_SOON(!state().sheets().goalSheet().has_value(), row.closes);
        EXPECT_EQ_SOON(shown.saving(), !row.closes && !row.failure);
        EXPECT_EQ_SOON(client().savingGoal(), shown.saving());
        EXPECT_EQ_SOON(shown.failure(), row.failure);
        EXPECT_EQ_SOON(client().notice(), row.notice);
        if (row.closes)
            EXPECT_EQ(state().navigation().destination(), Destination::goal("g-new"));
    }
}

// A factory that did not say it echoes, whose update carries the id all the same: the update is
// recognised by what it holds, and the echo after it finds the wait over.
TEST_F(GoalEditorViewTest, AnUnannouncedEchoClosesTheEditorOnce)
{
    auto socket = live();
    GoalEditorView& shown = editor();
    const std::string requestID = saveNewGoal(socket);
    EXPECT_TRUE(client().noticeAnswersGoalSave());
    const auto answers = std::make_shared<int>(0);
    QObject::connect(&client().records(), &ZezuzozRecords::goalSaveAnswered, &shown, [answers] { ++*answers; });
    deliver(socket, goalSaveUpdate("g-new", "Auth overhaul", "AO", requestID), [&] { return !shown.saving(); });
    settle();
    EXPECT_SOON(!state().sheets().goalSheet().has_value());
    EXPECT_EQ_SOON(state().navigation().destination(), Destination::goal("g-new"));
    EXPECT_EQ_SOON(*answers, 0);
    EXPECT_SOON(!client().savingGoal());
}

TEST_F(GoalEditorViewTest, ASaveSentAgainAfterATimeOutKeepsItsRequestID)
{
    auto socket = live(echoingSnapshot());
    GoalEditorView& shown = editor();
    const std::string first = saveNewGoal(socket);
    clock.advance(GoalEditorView::answerLimit);
    settle();
    ASSERT_EQ_SOON(shown.failure(), std::string(GoalEditor::timeoutFailure));

    clickSave();
    EXPECT_EQ(sentRequestID(socket), first) << "a factory that took the first save answers it, and makes no second goal";
    deliver(socket, goalSaveError("Try again later.", "goal.save:" + first), [&] { return !shown.saving(); });
    settle();
    ASSERT_EQ_SOON(shown.failure(), "Try again later.");

    clickSave();
    const std::string afterRefusal = sentRequestID(socket);
    EXPECT_NE(afterRefusal, first) << "a refused save is over: the next is a new one";
    clock.advance(GoalEditorView::answerLimit);
    settle();
    type(QStringLiteral("goalEditor.folder"), QStringLiteral("/api"));
    clickSave();
    const std::string changed = sentRequestID(socket);
    EXPECT_NE(changed, afterRefusal) << "a changed goal is another save";
    deliver(socket, goalSaveUpdate("g-new", "Auth overhaul", "AO", changed), [&] { return !shown.saving(); });
    EXPECT_FALSE(state().sheets().goalSheet().has_value());
}

TEST_F(GoalEditorViewTest, ARefusalOfASaveLeftBeforeItsAnswerIsTold)
{
    auto socket = live(echoingSnapshot());
    GoalEditorView& shown = editor();
    const std::string requestID = saveNewGoal(socket);
    QTest::keyClick(&shown, Qt::Key_Escape);
    ASSERT_TRUE(livetest::waitUntil([&] { return !state().sheets().goalSheet().has_value(); }));
    deliver(socket, goalSaveError("A goal with the prefix AO already exists.", "goal.save:" + requestID), [&] { return client().notice().has_value(); });
    EXPECT_EQ(client().notice(), "A goal with the prefix AO already exists.");
}

} // namespace
} // namespace goaleditorviewtest
