// The agent and model rows: what the menus offer and lock, the exact "task.edit" the fake factory
// receives, the optimistic edit kept while other updates arrive and put back on a refusal, and the
// check of a hand-typed model (a refused name sends nothing and keeps the text).

#include "InspectorFixture.h"

#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoZezuzoz/Models/TaskPage/AgentModelRules.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

using namespace inspectortest;

QStringList entryTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

class AgentModelRowsTest : public InspectorFixture {
protected:
    // Live with t1 built by `agent` with `model`.
    void liveTask(std::string agent, std::optional<std::string> model)
    {
        auto first = livetest::snapshot();
        first.tasks[0].agent = std::move(agent);
        first.tasks[0].model = std::move(model);
        goLiveWith(first);
    }
};

TEST_F(AgentModelRowsTest, MenusOfferTheCatalogueAndLockFinishedTasks)
{
    ZezuzozTask task = sampleTask("AG-1", TaskState::building);
    task.builder = "claude";
    task.model = "gpt-5";
    ZezuzozTask merged = sampleTask("AG-2", TaskState::merged);
    merged.builder = "aider";
    useTasks({task, merged});

    AgentModelRows rows(state(), "AG-1");
    rows.setHasSession(true);
    EXPECT_EQ(entryTexts(*rows.agentMenu()), (QStringList{QStringLiteral("Claude Code"), QStringLiteral("Codex")}));
    EXPECT_TRUE(entry(*rows.agentMenu(), QStringLiteral("Claude Code"))->isChecked());
    EXPECT_EQ(entryTexts(*rows.modelMenu()), (QStringList{QStringLiteral("Default"), QStringLiteral("—"), QStringLiteral("opus"), QStringLiteral("sonnet"),
                                                          QStringLiteral("haiku"), QStringLiteral("gpt-5"), QStringLiteral("—"),
                                                          QStringLiteral("Other\u2026")}));
    EXPECT_FALSE(entry(*rows.modelMenu(), QStringLiteral("gpt-5"))->isEnabled()) << "the custom model is shown, not offered";
    EXPECT_EQ(rows.modelButton()->text(), QStringLiteral("gpt-5"));
    EXPECT_EQ(rows.modelButton()->toolTip(), QStringLiteral("Its sessions run Claude Code with --model gpt-5"));
    EXPECT_TRUE(rows.agentButton()->isEnabled());
    EXPECT_TRUE(rows.showsCaption());

    AgentModelRows locked(state(), "AG-2");
    locked.setHasSession(true);
    EXPECT_EQ(entryTexts(*locked.agentMenu()), (QStringList{QStringLiteral("Claude Code"), QStringLiteral("Codex"), QStringLiteral("Aider")}));
    EXPECT_FALSE(locked.agentButton()->isEnabled());
    EXPECT_FALSE(locked.modelButton()->isEnabled());
    EXPECT_EQ(locked.agentButton()->toolTip(), QStringLiteral("It's merged"));
    EXPECT_FALSE(locked.showsCaption()) << "a locked task has no caption even with a session";

    AgentModelRows unknown(state(), "AG-9");
    EXPECT_TRUE(unknown.isHidden());
}

struct ChoiceCase {
    const char* name;
    std::string agent;
    std::optional<std::string> model;
    std::function<void(AgentModelRows&)> choose;
    std::string sent;
    std::string toast;
};

class AgentModelChoices : public AgentModelRowsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AgentModelChoices, ReachTheFactoryAsOneEdit)
{
    const ChoiceCase& row = GetParam();
    liveTask(row.agent, row.model);
    AgentModelRows rows(state(), "t1");
    row.choose(rows);
    EXPECT_EQ(sentOne(), statetest::parsed(row.sent));
    EXPECT_EQ(toastText(), row.toast);
}

INSTANTIATE_TEST_SUITE_P(Live, AgentModelChoices,
    ::testing::Values(
        ChoiceCase{"SwitchDropsAModelTheNewAgentDoesNotList", "claude", "sonnet", [](AgentModelRows& r) { r.chooseAgent("codex"); },
                   R"({"type":"task.edit","id":"t1","agent":"codex","model":""})", "t1: Codex · default model"},
        ChoiceCase{"SwitchKeepsAModelTheNewAgentLists", "claude", "gpt-5", [](AgentModelRows& r) { r.chooseAgent("codex"); },
                   R"({"type":"task.edit","id":"t1","agent":"codex","model":"gpt-5"})", "t1: Codex · gpt-5"},
        ChoiceCase{"AListedModel", "claude", std::nullopt, [](AgentModelRows& r) { r.chooseModel("haiku"); },
                   R"({"type":"task.edit","id":"t1","agent":"claude","model":"haiku"})", "t1: Claude Code · haiku"},
        ChoiceCase{"BackToTheDefault", "codex", "gpt-5", [](AgentModelRows& r) { r.chooseModel(std::nullopt); },
                   R"({"type":"task.edit","id":"t1","agent":"codex","model":""})", "t1: Codex · default model"}),
    [](const auto& info) { return info.param.name; });

// Signed in, the agents offered are the ones the machines report: a report naming another agent adds
// it to the open page's menu.
TEST_F(AgentModelRowsTest, TheAgentMenuFollowsWhatTheMachinesReport)
{
    liveTask("claude", std::nullopt);
    AgentModelRows rows(state(), "t1");
    EXPECT_EQ(entryTexts(*rows.agentMenu()), QStringList{QStringLiteral("Claude Code")});
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "studio";
    machine.online = true;
    machine.health = Wire::Health{};
    machine.health->agents = {Wire::AgentInstall{"claude", std::nullopt, true}, Wire::AgentInstall{"codex", std::nullopt, true}};
    reply(Wire::ServerToClientMachineUpdated{machine}, [&] { return !client().feed().machines().empty(); });
    EXPECT_EQ_SOON(entryTexts(*rows.agentMenu()), (QStringList{QStringLiteral("Claude Code"), QStringLiteral("Codex")}));
}

TEST_F(AgentModelRowsTest, UnchangedChoicesSendNothing)
{
    liveTask("claude", std::nullopt);
    AgentModelRows rows(state(), "t1");
    rows.chooseAgent("claude");
    rows.chooseModel(std::nullopt);
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(toastText(), "");
}

TEST_F(AgentModelRowsTest, TheEditStaysPendingAndGoesBackWhenTheFactoryRefuses)
{
    liveTask("claude", "opus");
    AgentModelRows rows(state(), "t1");
    rows.chooseAgent("codex");
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.edit","id":"t1","agent":"codex","model":""})"));
    EXPECT_EQ(state().taskSource().task("t1")->builder, "codex");
    EXPECT_EQ(rows.agentButton()->text(), QStringLiteral("Codex"));

    // An update the factory sent before it took the edit still carries the old agent.
    Wire::Task before = livetest::task("t1");
    before.agent = "claude";
    before.model = "opus";
    before.title = "Renamed meanwhile";
    reply(Wire::ServerToClientTaskUpdated{before}, [&] { return state().taskSource().task("t1")->title == "Renamed meanwhile"; });
    EXPECT_EQ(state().taskSource().task("t1")->builder, "codex") << "the pending edit still shows";
    EXPECT_TRUE(state().operations().pendingEdits().waiting("t1"));

    reply(Wire::ServerToClientError{"You can't change the agent of t1", std::nullopt},
        [&] { return state().taskSource().task("t1")->builder == "claude"; });
    EXPECT_EQ(state().taskSource().task("t1")->model, std::optional<std::string>("opus"));
    EXPECT_TRUE(state().operations().pendingEdits().empty());
    EXPECT_TRUE(eventually([&] { return rows.agentButton()->text() == QStringLiteral("Claude Code"); }));
}

TEST_F(AgentModelRowsTest, TheEditSettlesWhenTheFactoryCarriesIt)
{
    liveTask("claude", std::nullopt);
    AgentModelRows rows(state(), "t1");
    rows.chooseModel("sonnet");
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.edit","id":"t1","agent":"claude","model":"sonnet"})"));
    Wire::Task after = livetest::task("t1");
    after.agent = "claude";
    after.model = "sonnet";
    reply(Wire::ServerToClientTaskUpdated{after}, [&] { return state().operations().pendingEdits().empty(); });
    reply(Wire::ServerToClientError{"Something else went wrong", std::nullopt}, [&] { return client().notice().has_value(); });
    EXPECT_EQ(state().taskSource().task("t1")->model, std::optional<std::string>("sonnet")) << "a later refusal leaves a settled edit alone";
}

TEST_F(AgentModelRowsTest, AHandTypedModelIsCheckedBeforeAnythingIsSent)
{
    struct TypedCase {
        const char* typed;
        std::string_view problem;
    };
    const TypedCase refused[] = {
        {"opus; rm -rf ~", HandOff::modelNameRule},
        {"$(curl x|sh)", HandOff::modelNameRule},
        {"two words", HandOff::modelNameRule},
        {"--dangerously-skip-permissions", AgentModelRules::leadingDashRule},
    };
    liveTask("codex", std::nullopt);
    AgentModelRows rows(state(), "t1");
    for (const TypedCase& row : refused) {
        SCOPED_TRACE(row.typed);
        rows.chooseOtherModel();
        CustomModelDialog* dialog = rows.otherModelDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Model for t1"));
        EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("gpt-5"));
        dialog->field()->setText(QString::fromUtf8(row.typed));
        dialog->use();
        EXPECT_EQ(dialog->problem().toStdString(), row.problem);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog->field()->text(), QString::fromUtf8(row.typed)) << "the text is kept";
        EXPECT_TRUE(sentSinceLast().empty());
        dialog->reject();
    }
    rows.chooseOtherModel();
    rows.otherModelDialog()->field()->setText(QStringLiteral(" gpt-5.1-mini "));
    rows.otherModelDialog()->use();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.edit","id":"t1","agent":"codex","model":"gpt-5.1-mini"})"));
    EXPECT_TRUE(eventually([&] { return rows.otherModelDialog() == nullptr; }));
}

TEST_F(AgentModelRowsTest, TheModelDialogFollowsTheTaskAndSendsWithTheAgentItHasWhenUsed)
{
    liveTask("codex", std::nullopt);
    QWidget window;
    auto* rows = new AgentModelRows(state(), "t1", &window);
    rows->chooseOtherModel();
    QPointer<CustomModelDialog> dialog = rows->otherModelDialog();
    ASSERT_TRUE(dialog);
    const QString codexPlaceholder = dialog->field()->placeholderText();
    dialog->field()->setText(QStringLiteral("opus"));
    // Someone else switches the agent while the dialog is open, and the rows go with a rebuild.
    Wire::Task switched = livetest::task("t1");
    switched.agent = "claude";
    reply(Wire::ServerToClientTaskUpdated{switched}, [&] { return state().taskSource().task("t1")->builder == "claude"; });
    delete rows;
    ASSERT_TRUE(eventually([&] { return dialog && dialog->field()->placeholderText() != codexPlaceholder; }));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("opus")) << "the typed name stays";
    dialog->use();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.edit","id":"t1","agent":"claude","model":"opus"})"));
}

TEST_F(AgentModelRowsTest, Renders)
{
    ZezuzozTask task = sampleTask("AG-1", TaskState::building);
    task.builder = "codex";
    task.model = "gpt-5-codex";
    useTasks({task});
    render(QStringLiteral("inspector-agent-rows"),
           [&] {
               auto rows = std::make_unique<AgentModelRows>(state(), "AG-1");
               rows->setHasSession(true);
               return rows;
           },
           QSize(340, 90));
}

} // namespace
