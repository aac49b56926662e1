#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CountPill.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>
#include <TarvoZezuzoz/Views/Inbox/InboxRows.h>
#include <TarvoZezuzoz/Views/Inbox/InboxView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = InboxItem::Kind;

class InboxViewTest : public statetest::StateFixture {
protected:
    InboxView& page()
    {
        if (!m_page) {
            m_page = std::make_unique<InboxView>(state());
            m_page->resize(1000, 760);
            m_page->show();
            QCoreApplication::processEvents();
        }
        return *m_page;
    }
    template <class T>
    T& child(const char* name)
    {
        T* found = page().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QString sentence() { return child<ThemedLabel>("inbox.sentence").text(); }
    // The item ids of the rows, in order.
    std::vector<std::string> rowIDs()
    {
        std::vector<std::string> ids;
        for (int row = 0; row < page().rows().rowCount(); ++row)
            if (const InboxItem* item = page().rows().line(row).item)
                ids.push_back(item->id());
        return ids;
    }
    int rowOf(std::string_view id)
    {
        for (int row = 0; row < page().rows().rowCount(); ++row)
            if (page().rows().line(row).item && page().rows().line(row).item->id() == id)
                return row;
        return -1;
    }
    void clickAction(int row)
    {
        InboxList& list = page().list();
        list.scrollTo(page().rows().index(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.actionButton(row).center());
    }

    std::unique_ptr<InboxView> m_page;
};

TEST_F(InboxViewTest, TheSampleInboxShowsGroupsInKindOrderWithTheHeaderCounts)
{
    const InboxScreen::Shown& shown = page().shown();
    ASSERT_FALSE(shown.items.empty());
    EXPECT_EQ(sentence().toStdString(), InboxScreen::headerLine(int(shown.items.size()), shown.goalCount, true));
    std::vector<Kind> headers;
    for (int row = 0; row < page().rows().rowCount(); ++row)
        if (!page().rows().line(row).item)
            headers.push_back(page().rows().line(row).kind);
    EXPECT_EQ(headers, shown.shownKinds);
    EXPECT_TRUE(std::ranges::is_sorted(headers));
    EXPECT_EQ(child<CountPill>("inbox.chip.all").count(), shown.items.size());
    for (const Kind kind : allInboxKinds) {
        const auto& chip = child<CountPill>(("inbox.chip." + std::string(name(kind))).c_str());
        EXPECT_EQ(chip.isVisible(), !shown.list(kind).empty()) << name(kind);
    }
    EXPECT_EQ(state().navigation().navLayout().flat(), shown.rowTasks);
}

TEST_F(InboxViewTest, ScopeAndChipsNarrowTheListAndScopeClearsTheFilter)
{
    const std::size_t mine = page().shown().items.size();
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    EXPECT_FALSE(page().scope().mineOnly);
    EXPECT_GE(page().shown().items.size(), mine);
    EXPECT_TRUE(sentence().endsWith(QStringLiteral("waiting on the team.")));
    const Kind kind = page().shown().shownKinds.back();
    QTest::mouseClick(&child<CountPill>(("inbox.chip." + std::string(name(kind))).c_str()), Qt::LeftButton);
    EXPECT_EQ(page().scope().filter, kind);
    for (const std::string& id : rowIDs())
        EXPECT_EQ(id.rfind(std::string(name(kind)) + "-", 0), 0u) << id;
    // The same scope clicked again still clears the filter.
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    EXPECT_EQ(page().scope(), (InboxScreen::Scope{std::nullopt, false}));
    state().script().post(std::string(InboxView::demoName), QStringLiteral("you"));
    EXPECT_TRUE(page().scope().mineOnly);
    state().script().post(std::string(InboxView::demoName), 3);
    EXPECT_TRUE(page().scope().mineOnly) << "a notice without a word changes nothing";
}

// The rows point into the drawing they show: after every step each row reads the item shown at
// its place, drawn, and none reads one that a step before replaced.
// "For you" leads with the person's avatar, "Team" with the people's facepile, and a click on a face
// still picks its scope.
TEST_F(InboxViewTest, TheScopeSwitchShowsThePersonAndThePeople)
{
    CountPill& mine = child<CountPill>("inbox.scope.mine");
    CountPill& team = child<CountPill>("inbox.scope.team");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine.leading() && team.leading(); }, 5000));
    auto* avatar = qobject_cast<AgentAvatar*>(mine.leading());
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->agent(), state().taskSource().me());
    EXPECT_EQ(avatar->size(), 16);
    auto* pile = qobject_cast<Facepile*>(team.leading());
    ASSERT_TRUE(pile);
    std::vector<Agent> faces;
    for (const AgentAvatar* face : pile->avatars())
        faces.push_back(face->agent());
    EXPECT_EQ(faces, ZezuzozData::people(state().liveData()));
    for (const CountPill* pill : {&mine, &team}) {
        EXPECT_TRUE(pill->rect().contains(pill->leading()->geometry()));
        EXPECT_GE(pill->sizeHint().width(), pill->leading()->sizeHint().width() + QFontMetrics(pill->font()).horizontalAdvance(pill->label()));
    }
    QTest::mouseClick(&team, Qt::LeftButton, {}, team.leading()->geometry().center());
    EXPECT_TRUE(team.isSelected());
    QTest::mouseClick(&mine, Qt::LeftButton, {}, mine.leading()->geometry().center());
    EXPECT_TRUE(mine.isSelected());
}

TEST_F(InboxViewTest, RowsReadTheItemsShownAfterEachStep)
{
    const auto click = [this](const char* name) { return [this, name] { QTest::mouseClick(&child<CountPill>(name), Qt::LeftButton); }; };
    const auto shownIDs = [this] {
        std::vector<std::string> ids;
        for (const InboxItem& item : page().shown().shownItems())
            ids.push_back(item.id());
        return ids;
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"team", click("inbox.scope.team")},
        {"a kind chosen", [this] {
             const Kind kind = page().shown().shownKinds.back();
             QTest::mouseClick(&child<CountPill>(("inbox.chip." + std::string(name(kind))).c_str()), Qt::LeftButton);
         }},
        {"all kinds", click("inbox.chip.all")},
        {"for you", click("inbox.scope.mine")},
        {"team again", click("inbox.scope.team")},
        {"a mention dismissed", [this] {
             for (const InboxItem& item : page().shown().shownItems())
                 if (item.kind == Kind::mention)
                     return state().inbox().performInboxAction(item);
         }},
        {"the inbox read again", [this] { page().refreshNow(); }},
    };
    std::set<std::vector<std::string>> seen;
    for (const auto& [step, apply] : steps) {
        apply();
        QCoreApplication::processEvents();
        EXPECT_EQ(rowIDs(), shownIDs()) << "after " << step;
        EXPECT_FALSE(page().grab().isNull()) << "after " << step;
        seen.insert(rowIDs());
    }
    EXPECT_GE(seen.size(), 3u) << "the steps change the rows";
}

TEST_F(InboxViewTest, TheActionButtonMovesTheCursorThenActs)
{
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    const std::optional<InboxItem> mention = [&]() -> std::optional<InboxItem> {
        for (const std::size_t position : page().shown().items)
            if (page().shown().item(position).kind == Kind::mention)
                return page().shown().item(position);
        return std::nullopt;
    }();
    ASSERT_TRUE(mention);
    clickAction(rowOf(mention->id()));
    EXPECT_EQ(state().navigation().keyboardCursor(), mention->taskID);
    EXPECT_TRUE(state().inbox().dismissedMentions().contains(mention->id()));
    EXPECT_EQ(state().navigation().focusedTask(), mention->taskID);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowOf(mention->id()), -1) << "the dismissed mention stayed in the inbox";
}

// Signed in, acting on a mention dismisses it as in demo mode, and the list lets it go.
TEST_F(InboxViewTest, SignedInAMentionActedOnLeavesTheList)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks[1].comments = {Wire::Comment{.id = "c1", .author = "mira", .text = "@tester can you look?"}};
    livetest::FakeSocket socket = live(first);
    QTRY_VERIFY_WITH_TIMEOUT(rowOf("mention-c1") >= 0, 5000);
    clickAction(rowOf("mention-c1"));
    EXPECT_TRUE(state().inbox().dismissedMentions().contains("mention-c1"));
    QTRY_COMPARE_WITH_TIMEOUT(rowOf("mention-c1"), -1, 5000);
}

TEST_F(InboxViewTest, TheAKeyActsOnTheFirstItemOfTheTaskUnderTheCursor)
{
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    const InboxItem first = page().shown().shownItems().front();
    state().navigation().setKeyboardCursor(first.taskID);
    page().performPrimary();
    if (first.kind == Kind::mention)
        EXPECT_TRUE(state().inbox().dismissedMentions().contains(first.id()));
    else
        EXPECT_EQ(state().navigation().focusedTask(), first.taskID);
    state().navigation().setKeyboardCursor(std::string("NOPE-1"));
    page().performPrimary();
}

TEST_F(InboxViewTest, NothingWaitingShowsTheCaughtUpBlockWithTheWayToTheTeam)
{
    state().demo().setInboxTeamOnly(true);
    page().refreshNow();
    ASSERT_TRUE(page().shown().items.empty());
    EXPECT_EQ(sentence(), QStringLiteral("Nothing is waiting on you."));
    EXPECT_FALSE(page().list().isVisible());
    const auto& caughtUp = child<EmptyStateView>("inbox.caughtUp.state");
    ASSERT_TRUE(caughtUp.state().secondary);
    EXPECT_EQ(caughtUp.state().secondary->title, QString::number(state().inbox().items()->size()) + QStringLiteral(" waiting on the team"));
    caughtUp.state().secondary->run();
    EXPECT_EQ(page().scope(), (InboxScreen::Scope{std::nullopt, false}));
    EXPECT_TRUE(page().list().isVisible());
}

// A scope shown again from the same read, and a scope shown after the inbox changed, show the rows
// a view built afresh at that scope shows.
TEST_F(InboxViewTest, AScopeShownAgainShowsTheRowsOfAFreshView)
{
    const auto freshRowIDs = [this](bool team) {
        InboxView fresh(state());
        fresh.resize(1000, 760);
        if (team)
            fresh.findChild<CountPill*>(QStringLiteral("inbox.scope.team"))->click();
        std::vector<std::string> ids;
        for (int row = 0; row < fresh.rows().rowCount(); ++row)
            if (const InboxItem* item = fresh.rows().line(row).item)
                ids.push_back(item->id());
        return ids;
    };
    const auto click = [this](const char* name) { return [this, name] { QTest::mouseClick(&child<CountPill>(name), Qt::LeftButton); }; };
    const auto actOnFirst = [this] {
        const std::vector<InboxItem> shown = page().shown().shownItems();
        ASSERT_FALSE(shown.empty());
        state().inbox().performInboxAction(shown.front());
        page().refreshNow();
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
        bool team;
    };
    const std::vector<Step> steps{
        {"team", click("inbox.scope.team"), true},
        {"for you again", click("inbox.scope.mine"), false},
        {"team again", click("inbox.scope.team"), true},
        {"an item acted on", actOnFirst, true},
        {"for you after the change", click("inbox.scope.mine"), false},
        {"team after the change", click("inbox.scope.team"), true},
    };
    for (const Step& step : steps) {
        step.apply();
        QCoreApplication::processEvents();
        EXPECT_EQ(page().scope().mineOnly, !step.team) << step.name;
        EXPECT_EQ(rowIDs(), freshRowIDs(step.team)) << step.name;
        EXPECT_EQ(state().navigation().navLayout().flat(), page().shown().rowTasks) << step.name;
    }
}

// The rows as a model: after a group loses an item, the lines whose look changed (its header's
// count, the new last row) are announced as changed, and the lines kept read the new drawing.
TEST(InboxRowsTest, ALineWhoseLookChangedIsAnnouncedAndTheOthersReadTheNewDrawing)
{
    const auto itemOf = [](Kind kind, std::string taskID) {
        InboxItem item;
        item.kind = kind;
        item.taskID = std::move(taskID);
        item.message = "about " + item.taskID;
        item.when = "5m";
        return item;
    };
    const std::vector<InboxItem> before{itemOf(Kind::mention, "m1"), itemOf(Kind::approval, "a1"), itemOf(Kind::approval, "a2"),
                                        itemOf(Kind::approval, "a3"), itemOf(Kind::review, "r1")};
    const InboxScreen::Scope team{std::nullopt, false};
    const auto isMine = [](const InboxItem&) { return false; };
    InboxRows rows;
    rows.show(std::make_shared<const InboxScreen::Shown>(InboxScreen::derive(before, team, isMine)));
    std::vector<InboxItem> after = before;
    after.erase(after.begin() + 3);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    rows.show(std::make_shared<const InboxScreen::Shown>(InboxScreen::derive(after, team, isMine)));

    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.front().at(1).toInt(), 5) << "only the line of the item gone";
    const auto announced = [&changed](int row) {
        return std::ranges::any_of(changed, [row](const QList<QVariant>& signal) {
            return signal.at(0).value<QModelIndex>().row() <= row && row <= signal.at(1).value<QModelIndex>().row();
        });
    };
    // Lines: mention header, m1, approval header, a1, a2, review header, r1.
    ASSERT_EQ(rows.rowCount(), 7);
    EXPECT_TRUE(announced(2)) << "the approvals' header counts one fewer";
    EXPECT_TRUE(announced(4)) << "a2 is now its group's last row";
    EXPECT_FALSE(announced(0) || announced(1) || announced(6)) << "the other groups look the same";
    std::vector<std::string> shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (const InboxItem* item = rows.line(row).item)
            shown.push_back(item->taskID);
    EXPECT_EQ(shown, (std::vector<std::string>{"m1", "a1", "a2", "r1"}));
    EXPECT_EQ(rows.line(2).groupSize, 2);
}

// A line as a person reads it: its group, its item's texts and goal, and its place on its card.
std::string lineText(const InboxLine& line)
{
    std::string text = std::string(name(line.kind)) + " | ";
    if (line.item)
        text += line.item->id() + " | " + line.item->message + " | " + line.item->when + " | " + line.item->assignee.name + " | " +
                line.item->goalName.value_or("no goal");
    else
        text += "header";
    return text + " | " + std::to_string(line.groupSize) + (line.first ? " first" : "") + (line.last ? " last" : "") +
           (line.top ? " top" : "");
}

std::vector<std::string> lineTexts(const InboxRows& rows)
{
    std::vector<std::string> texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts.push_back(lineText(rows.line(row)));
    return texts;
}

// What a list view over the rows holds when it reads only the lines the model announces: lines
// read when inserted or changed, dropped when removed. A line whose look changed unannounced
// stays as it was read.
struct AnnouncedLines {
    explicit AnnouncedLines(const InboxRows& rows) : rows(rows), texts(lineTexts(rows))
    {
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, &m_hearing, [this](const QModelIndex&, int first, int last) {
            inserted += last - first + 1;
            for (int row = first; row <= last; ++row)
                texts.insert(texts.begin() + row, lineText(this->rows.line(row)));
        });
        QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, &m_hearing, [this](const QModelIndex&, int first, int last) {
            removed += last - first + 1;
            texts.erase(texts.begin() + first, texts.begin() + last + 1);
        });
        QObject::connect(&rows, &QAbstractItemModel::dataChanged, &m_hearing, [this](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row)
                texts[std::size_t(row)] = lineText(this->rows.line(row));
        });
        QObject::connect(&rows, &QAbstractItemModel::modelReset, &m_hearing, [this] { texts = lineTexts(this->rows); });
    }

    // The context of the connections: they end with the record, which the rows outlive.
    QObject m_hearing;
    const InboxRows& rows;
    std::vector<std::string> texts;
    int inserted = 0;
    int removed = 0;
};

// The rows follow each change of the state's inbox by the lines it touched: what they announce
// reads as rows shown the drawing afresh, and an item that leaves or arrives is one line taken out
// or put in. (The view draws every line again after each change, so the rows are read alone.)
TEST_F(InboxViewTest, TheRowsFollowEachChangeAsRowsShownItAfresh)
{
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    for (int index = 0; index < 40; ++index) {
        ZezuzozTask asked = statetest::sampleTask("ASK-" + std::to_string(index), index % 2 == 0 ? TaskState::awaitingApproval : TaskState::reviewing);
        asked.requested = {ZezuzozData::me()};
        tasks.push_back(std::move(asked));
    }
    state().setTasks(tasks);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const auto drawing = [this] {
        const auto isMine = [me = state().taskSource().me()](const InboxItem& item) { return isSameMember(item.assignee, me); };
        return std::make_shared<const InboxScreen::Shown>(InboxScreen::derive(state().inbox().items(), InboxScreen::Scope{std::nullopt, false}, isMine));
    };
    InboxRows rows;
    rows.show(drawing());
    const auto changed = [this](std::string id, std::function<void(ZezuzozTask&)> change) {
        return [this, id = std::move(id), change = std::move(change)] {
            std::vector<ZezuzozTask> list = state().taskSource().tasks();
            for (ZezuzozTask& each : list)
                if (each.id == id)
                    change(each);
            state().setTasks(std::move(list));
        };
    };
    const auto added = [this](std::string id, TaskState taskState) {
        return [this, id = std::move(id), taskState] {
            std::vector<ZezuzozTask> list = state().taskSource().tasks();
            ZezuzozTask asked = statetest::sampleTask(id, taskState);
            asked.requested = {ZezuzozData::me()};
            list.insert(list.end() - 10, std::move(asked));
            state().setTasks(std::move(list));
        };
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
        int removed;
        int inserted;
    };
    const std::vector<Step> steps{
        {"a plan approved leaves", changed("ASK-10", [](ZezuzozTask& task) { task.approvals = {ZezuzozData::me()}; }), 1, 0},
        {"a plan asked arrives", added("ASK-NEW", TaskState::awaitingApproval), 0, 1},
        {"a plan moves to review", changed("ASK-20", [](ZezuzozTask& task) { task.state = TaskState::reviewing; }), 1, 1},
        {"a goal renamed", changed("ASK-22", [](ZezuzozTask& task) { task.goalName = "Auth, renamed"; }), 0, 0},
        {"a review asked arrives in the middle", added("ASK-MID", TaskState::reviewing), 0, 1},
        {"a review done leaves", changed("ASK-39", [](ZezuzozTask& task) { task.reviews = {ZezuzozData::me()}; }), 1, 0},
    };
    AnnouncedLines announced(rows);
    for (const Step& step : steps) {
        announced.inserted = 0;
        announced.removed = 0;
        step.apply();
        const std::shared_ptr<const InboxScreen::Shown> now = drawing();
        rows.show(now);
        InboxRows fresh;
        fresh.show(now);
        EXPECT_EQ(announced.texts, lineTexts(fresh)) << step.name;
        EXPECT_EQ(announced.removed, step.removed) << step.name;
        EXPECT_EQ(announced.inserted, step.inserted) << step.name;
    }
}

TEST_F(InboxViewTest, AnUpdateKeepsTheScrollPositionAndTheRowsThatStay)
{
    // Many sample tasks under review make a list that scrolls.
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    const ZezuzozTask model = tasks.front();
    for (int index = 0; index < 60; ++index) {
        ZezuzozTask copy = model;
        copy.id = "EXTRA-" + std::to_string(index);
        tasks.push_back(copy);
    }
    state().setTasks(tasks);
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    page().resize(1000, 400);
    QCoreApplication::processEvents();
    QScrollBar* bar = page().list().verticalScrollBar();
    if (bar->maximum() == 0)
        GTEST_SKIP() << "the sample items do not fill the list";
    bar->setValue(bar->maximum() / 2);
    const int held = bar->value();
    const std::vector<std::string> before = rowIDs();
    state().setTasks(state().taskSource().tasks());
    page().refreshNow();
    EXPECT_EQ(bar->value(), held);
    EXPECT_EQ(rowIDs(), before);
}

// Signed in, the factory's updates of tasks on and off screen change only their rows: the scroll
// position, the selected task and the keyboard cursor stay where the person left them.
TEST_F(InboxViewTest, SignedInTheFactorysUpdatesKeepScrollSelectionAndCursor)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks.clear();
    for (int index = 0; index < 60; ++index) {
        Wire::Task task = livetest::task("t" + std::to_string(index));
        task.owner = "mira";
        task.state = Wire::TaskState::awaitingApproval;
        task.requested = {"tester"};
        first.tasks.push_back(task);
    }
    livetest::FakeSocket socket = live(first);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    page().resize(1000, 400);
    // The team's items: the question asked below waits on the task's owner.
    QTest::mouseClick(&child<CountPill>("inbox.scope.team"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page().shown().items.size(), first.tasks.size(), 5000);
    QScrollBar* bar = page().list().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the requests fill more than the list";
    bar->setValue(bar->maximum() / 2);
    const int held = bar->value();
    const int middle = page().list().indexAt(page().list().viewport()->rect().center()).row();
    ASSERT_GE(middle, 0);
    ASSERT_TRUE(page().rows().line(middle).item) << "the middle of one group is an item";
    const std::string looked = page().rows().line(middle).item->taskID;
    state().navigation().setSelectedTask(looked);
    state().navigation().setKeyboardCursor(looked);
    QSignalSpy resets(&page().rows(), &QAbstractItemModel::modelReset);

    struct Step {
        const char* name;
        std::size_t task;
        std::function<void(Wire::Task&)> change;
        std::size_t itemsAfter;
    };
    const std::vector<Step> steps{
        {"the last plan approved elsewhere", 59, [](Wire::Task& task) { task.approvals = {"tester"}; }, 59},
        {"the first plan renamed", 0, [](Wire::Task& task) { task.title = "Renamed"; }, 59},
        {"a plan below asks a question", 50, [](Wire::Task& task) { task.question = Wire::Question{.text = "Which way?"}; }, 60},
    };
    for (const Step& step : steps) {
        step.change(first.tasks[step.task]);
        const std::uint64_t before = client().tasksRevision();
        deliver(socket, Wire::ServerToClient(Wire::ServerToClientTaskUpdated{first.tasks[step.task]}),
                [&] { return client().tasksRevision() > before; });
        page().refreshNow();
        EXPECT_EQ(page().shown().items.size(), step.itemsAfter) << step.name;
        EXPECT_EQ(bar->value(), held) << step.name;
        EXPECT_EQ(page().list().indexAt(page().list().viewport()->rect().center()).row(), middle) << step.name;
        EXPECT_EQ(state().navigation().selectedTask(), looked) << step.name;
        EXPECT_EQ(state().navigation().keyboardCursor(), std::optional<std::string>(looked)) << step.name;
    }
    EXPECT_EQ(resets.count(), 0) << "the rows were replaced rather than changed";
}

// Under the scope switch, the goal scope menu says how many items the followed goals leave out; its
// link shows them all, and the team count follows.
TEST_F(InboxViewTest, TheGoalScopeMenuCountsWhatOtherGoalsHide)
{
    state().preferences().setGoalScope(Preferences::GoalScope::following);
    for (const auto& goal : ZezuzozData::seedGoals())
        state().goals().setFollowing(goal, false);
    const long long hidden = (long long)(state().inbox().allInbox()->size()) - (long long)(state().inbox().items()->size());
    ASSERT_GT(hidden, 0) << "the sample has items in goals nobody follows now";
    auto& scope = child<GoalScopeMenu>("inbox.goalScope");
    page().refreshNow();
    EXPECT_TRUE(scope.link().isVisibleTo(&page()));
    EXPECT_EQ(scope.link().text(), QStringLiteral("+%1 in other goals").arg(hidden));
    EXPECT_EQ(child<CountPill>("inbox.scope.team").count(), state().inbox().items()->size());

    scope.link().click();
    QTRY_COMPARE_WITH_TIMEOUT(child<CountPill>("inbox.scope.team").count(), state().inbox().allInbox()->size(), 5000);
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::all);
    EXPECT_FALSE(scope.link().isVisibleTo(&page()));
}

// A task someone is looking at shows their presence tag in its row, which leaves less room for the
// message but keeps the action button where it was.
TEST_F(InboxViewTest, ARowShowsWhoIsLookingAtTheTask)
{
    page();
    const std::string taskID = page().shown().rowTasks.front();
    const QRect before = page().list().actionButton(1);
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    for (ZezuzozTask& task : tasks)
        if (task.id == taskID)
            task.viewers = {ZezuzozData::people(state().liveData()).back()};
    state().setTasks(std::move(tasks));
    page().refreshNow();
    EXPECT_EQ(page().list().actionButton(1), before);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("inbox-presence"), [&] {
        auto view = std::make_unique<InboxView>(state());
        view->resize(1000, 400);
        return view;
    }));
}

TEST_F(InboxViewTest, RendersForYouAndTeam)
{
    for (const bool team : {false, true}) {
        const QString name = team ? QStringLiteral("inbox-team") : QStringLiteral("inbox-for-you");
        EXPECT_TRUE(renderBothSchemes(name, [&] {
            auto view = std::make_unique<InboxView>(state());
            if (team)
                view->findChild<CountPill*>(QStringLiteral("inbox.scope.team"))->click();
            view->resize(1000, 760);
            state().navigation().setKeyboardCursor(view->shown().rowTasks.empty() ? std::nullopt : std::optional(view->shown().rowTasks.front()));
            return view;
        }));
    }
    state().demo().setInboxTeamOnly(true);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("inbox-caught-up"), [&] {
        auto view = std::make_unique<InboxView>(state());
        view->resize(1000, 500);
        return view;
    }));
}

} // namespace
