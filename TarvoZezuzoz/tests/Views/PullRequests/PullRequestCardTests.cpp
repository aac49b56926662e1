#include <TarvoZezuzoz/Components/SymbolLink.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/PullRequests/AppleChecksRow.h>
#include <TarvoZezuzoz/Views/PullRequests/CheckRow.h>
#include <TarvoZezuzoz/Views/PullRequests/PullRequestCard.h>
#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>
#include <TarvoZezuzoz/tests/Support/DoubleClick.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QtMath>

namespace prooftest {
namespace {

using CheckStatus = CICheck::Status;
using namespace SymbolLiterals;

PullRequest pullRequest(PullRequest::State state, std::vector<CICheck> checks, bool local = false)
{
    PullRequest pr;
    pr.number = 42;
    pr.state = state;
    pr.checks = std::move(checks);
    if (local) {
        pr.branch = "a-1-export-invoices";
    } else {
        pr.link = "https://github.com/acme/web/pull/42";
        pr.branch = "a-1-export-invoices";
        pr.base = "main";
    }
    return pr;
}

ZezuzozTask taskWith(TaskState state, PullRequest pr)
{
    ZezuzozTask task = statetest::sampleTask("A-1", state, "Billing v2");
    task.title = "Export invoices as CSV";
    task.pr = std::move(pr);
    return task;
}

CICheck check(std::string name, CheckStatus status, std::string duration = "2:38", bool required = false)
{
    return CICheck{std::move(name), status, std::move(duration), required};
}

class PullRequestCardTest : public ProofsFixture {
protected:
    PullRequestCard& card()
    {
        if (!m_card)
            m_card = std::make_unique<PullRequestCard>(state(), "A-1");
        return shown(m_card, 480);
    }

    QStringList bulkTitles()
    {
        QStringList titles;
        for (const QAbstractButton* button : card().findChildren<QAbstractButton*>(QStringLiteral("pullRequest.bulkButton")))
            if (button->isVisibleTo(&card()))
                titles.append(button->text());
        return titles;
    }

    // The items of the named check's menu, as "title" or "title (off)".
    QStringList menuItems(const std::string& name)
    {
        QMenu menu;
        card().fillCheckMenu(menu, name);
        QStringList items;
        for (const QAction* action : menu.actions())
            if (!action->isSeparator())
                items.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return items;
    }

    std::unique_ptr<PullRequestCard> m_card;
};

struct CardRow {
    const char* name;
    TaskState task;
    PullRequest pr;
    QString kind;
    QStringList note;
    QStringList bulk;
    bool recheckAlone;
};

class CardStates : public PullRequestCardTest, public ::testing::WithParamInterface<CardRow> {};

TEST_P(CardStates, ShowTheirHeaderNoteAndButtons)
{
    useTasks({taskWith(GetParam().task, GetParam().pr)});
    PullRequestCard& view = card();
    EXPECT_EQ(shownTexts(view, QStringLiteral("pullRequest.kind")), QStringList{GetParam().kind});
    EXPECT_EQ(shownTexts(view, QStringLiteral("pullRequest.note")), GetParam().note);
    EXPECT_EQ(bulkTitles(), GetParam().bulk);
    EXPECT_EQ(view.findChild<QAbstractButton*>(QStringLiteral("pullRequest.recheck")) != nullptr, GetParam().recheckAlone);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("OpenOnGitHub")) != nullptr, !GetParam().pr.isLocal());
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("pullRequest.local")) != nullptr, GetParam().pr.isLocal());
}

INSTANTIATE_TEST_SUITE_P(PullRequestCard, CardStates,
    ::testing::Values(
        CardRow{"ReviewingWithoutChecks", TaskState::reviewing, pullRequest(PullRequest::State::open, {}), QStringLiteral("Pull request"),
                {QStringLiteral("No checks reported yet.")}, {}, true},
        CardRow{"MergedWithoutChecks", TaskState::merged, pullRequest(PullRequest::State::merged, {}), QStringLiteral("Pull request"),
                {QStringLiteral("No checks ran on this pull request.")}, {}, false},
        CardRow{"LocalWithoutChecks", TaskState::reviewing, pullRequest(PullRequest::State::open, {}, true), QStringLiteral("Branch"),
                {QStringLiteral("No CI: a local repo's change is checked by its proofs and review.")}, {}, false},
        CardRow{"AllPassed", TaskState::reviewing,
                pullRequest(PullRequest::State::open, {check("lint", CheckStatus::passed), check("unit", CheckStatus::passed)}),
                QStringLiteral("Pull request"), {}, {QStringLiteral("Recheck")}, false},
        CardRow{"FailedInReview", TaskState::reviewing,
                pullRequest(PullRequest::State::open, {check("e2e", CheckStatus::failed, "1:12"), check("unit", CheckStatus::running)}),
                QStringLiteral("Pull request"), {}, {QStringLiteral("Re-run failed"), QStringLiteral("Fix with builder"), QStringLiteral("Recheck")},
                false},
        CardRow{"MergedWithFailures", TaskState::merged, pullRequest(PullRequest::State::merged, {check("e2e", CheckStatus::failed)}),
                QStringLiteral("Pull request"), {}, {}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(PullRequestCardTest, ChecksShowTheirSummaryStatusAndActions)
{
    useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("e2e", CheckStatus::failed, "1:12", true),
                                                                                   check("unit", CheckStatus::running),
                                                                                   check("lint", CheckStatus::queued)}))});
    PullRequestCard& view = card();
    EXPECT_EQ(shownTexts(view, QStringLiteral("pullRequest.headline")), QStringList{QStringLiteral("1 failing")});
    EXPECT_EQ(shownTexts(view, QStringLiteral("pullRequest.detail")), QStringList{QStringLiteral("0 of 3 passed")});
    EXPECT_EQ(shownTexts(view, QStringLiteral("check.status")),
              (QStringList{QStringLiteral("Failed · 1:12"), QStringLiteral("Running…"), QStringLiteral("Queued")}));
    EXPECT_EQ(view.findChildren<OutlinePill*>().size(), 1);
    EXPECT_EQ(menuItems("e2e"), (QStringList{QStringLiteral("View Log…"), QStringLiteral("Re-run"), QStringLiteral("Fix with Builder"),
                                             QStringLiteral("Open on GitHub")}));
    EXPECT_EQ(menuItems("unit"), (QStringList{QStringLiteral("View Log…"), QStringLiteral("Re-run (off)"), QStringLiteral("Open on GitHub")}));
    EXPECT_EQ(menuItems("lint"), (QStringList{QStringLiteral("View Log… (off)"), QStringLiteral("Re-run (off)"), QStringLiteral("Open on GitHub")}));
}

TEST_F(PullRequestCardTest, ActionsCallTheAppStateWithTheTasksId)
{
    useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("e2e", CheckStatus::failed, "1:12")}))});
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    QTest::mouseClick(card().findChild<QAbstractButton*>(QStringLiteral("pullRequest.allChecks")), Qt::LeftButton);
    QTest::mouseClick(card().findChild<QWidget*>(QStringLiteral("OpenOnGitHub")), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/acme/web/pull/42/checks")),
                                         QUrl(QStringLiteral("https://github.com/acme/web/pull/42"))}));
    const auto buttons = card().findChildren<QAbstractButton*>(QStringLiteral("pullRequest.bulkButton"));
    ASSERT_EQ(buttons.size(), 3);
    QTest::mouseClick(buttons.last(), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Checking GitHub…");
    auto* row = card().findChild<CheckRow*>(QStringLiteral("CheckRow"));
    ASSERT_NE(row, nullptr);
    doubleClick(row);
    ASSERT_TRUE(state().sheets().checkLogShown());
    EXPECT_EQ(state().sheets().checkLogShown()->check, "e2e");
}

// A card narrower than a check's row cuts the check's name with an ellipsis; its status and the
// menu stay whole.
TEST_F(PullRequestCardTest, ANarrowCardCutsAChecksNameNotItsStatus)
{
    useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("unit tests of the billing service", CheckStatus::failed, "2:38", true)}))});
    m_card = std::make_unique<PullRequestCard>(state(), "A-1");
    PullRequestCard& view = shown(m_card, 230);
    auto* status = view.findChild<ThemedLabel*>(QStringLiteral("check.status"));
    auto* name = view.findChild<ThemedLabel*>(QStringLiteral("check.name"));
    auto* menu = view.findChild<QToolButton*>(QStringLiteral("check.menu"));
    ASSERT_TRUE(status && name && menu);
    EXPECT_EQ(status->text(), QStringLiteral("Failed · 2:38"));
    EXPECT_GE(status->width(), status->sizeHint().width()) << "the status reads whole";
    EXPECT_LT(name->width(), name->sizeHint().width()) << "the name gives way";
    EXPECT_TRUE(name->elidedAtEnd());
    const QWidget* row = menu->parentWidget();
    EXPECT_LE(menu->x() + menu->width(), row->width());
}

// The bulk actions close the card at its trailing edge, in their order, however many there are.
TEST_F(PullRequestCardTest, BulkActionsSitAtTheTrailingEdge)
{
    for (const std::vector<CICheck>& checks : {std::vector{check("lint", CheckStatus::passed)},
                                               std::vector{check("e2e", CheckStatus::failed, "1:12"), check("unit", CheckStatus::running)}}) {
        m_card.reset();
        useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, checks))});
        PullRequestCard& view = card();
        const auto buttons = view.findChildren<QAbstractButton*>(QStringLiteral("pullRequest.bulkButton"));
        ASSERT_FALSE(buttons.empty());
        const QRect last = buttons.back()->geometry().translated(buttons.back()->parentWidget()->mapTo(&view, QPoint()));
        EXPECT_EQ(last.right(), view.rect().right()) << buttons.size() << " buttons";
        for (qsizetype i = 1; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->x() - (buttons[i - 1]->x() + buttons[i - 1]->width()), 8);
    }
}

// "All checks" is a muted text with an arrow pointing out of the window after it, at the size the
// two need however wide the card is, and a click anywhere on it opens the checks.
TEST_F(PullRequestCardTest, TheAllChecksLinkIsAMutedTextWithAnOutwardArrow)
{
    useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("lint", CheckStatus::passed)}))});
    auto* link = qobject_cast<SymbolLink*>(card().findChild<QAbstractButton*>(QStringLiteral("pullRequest.allChecks")));
    ASSERT_TRUE(link);
    const ThemedLabel* title = &link->title();
    const SymbolView* arrow = &link->symbol();
    EXPECT_EQ(title->text(), QStringLiteral("All checks"));
    EXPECT_EQ(title->color(), Theme::textMuted);
    EXPECT_EQ(title->font().pixelSize(), Theme::font(11.5).pixelSize());
    EXPECT_EQ(title->font().weight(), QFont::Medium);
    EXPECT_EQ(arrow->symbol(), "arrow.up.right"_symbol);
    EXPECT_EQ(arrow->color(), Theme::textMuted);
    EXPECT_EQ(arrow->width(), qCeil(8.5));
    EXPECT_EQ(arrow->x() - (title->x() + title->width()), 3);
    EXPECT_EQ(link->width(), title->width() + 3 + arrow->width()) << "no wider than its two parts";
    EXPECT_EQ(link->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    const QPoint onArrow = arrow->mapToGlobal(arrow->rect().center());
    EXPECT_EQ(card().childAt(card().mapFromGlobal(onArrow)), link) << "the arrow leaves the click to the link";
    QTest::mouseClick(link, Qt::LeftButton, {}, link->mapFromGlobal(onArrow));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/acme/web/pull/42/checks"))});
}

TEST_F(PullRequestCardTest, ABranchPillCopiesItsNameAndSaysSo)
{
    useTasks({taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {}))});
    auto* pill = card().findChild<BranchPill*>(QStringLiteral("BranchPill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->toolTip().startsWith(QStringLiteral("Head branch ")));
    QTest::mouseClick(pill, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a-1-export-invoices"));
    EXPECT_EQ(toastText(), "Copied a-1-export-invoices");
}

TEST_F(PullRequestCardTest, NoLinkWithoutARealAddressAndAMadeUpBranchWithoutOne)
{
    PullRequest pr = pullRequest(PullRequest::State::open, {check("e2e", CheckStatus::passed)});
    pr.link = "javascript:alert(1)";
    pr.branch.reset();
    pr.base.reset();
    useTasks({taskWith(TaskState::reviewing, pr)});
    PullRequestCard& view = card();
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("OpenOnGitHub")), nullptr);
    EXPECT_EQ(view.findChild<QAbstractButton*>(QStringLiteral("pullRequest.allChecks")), nullptr);
    auto* branches = view.findChild<QWidget*>(QStringLiteral("pullRequest.branches"));
    ASSERT_NE(branches, nullptr);
    EXPECT_EQ(branches->toolTip(), QString::fromStdString(taskNamed("A-1").mockBranch()) + QStringLiteral(" into main"));
}

TEST_F(PullRequestCardTest, UpdatesKeepTheRowsOfChecksThatDidNotChangeAndTheAppleLogFold)
{
    ZezuzozTask task = taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("e2e", CheckStatus::running),
                                                                                            check("lint", CheckStatus::passed)}));
    task.appleChecks = Wire::AppleChecks{};
    task.appleChecks->state = Wire::AppleChecksState::running;
    task.appleChecks->commands = {"xcodebuild test"};
    useTasks({task});
    auto rows = card().findChildren<CheckRow*>(QStringLiteral("CheckRow"));
    ASSERT_EQ(rows.size(), 2);
    QPointer<CheckRow> lint = rows[1];
    auto* apple = card().findChild<AppleChecksRow*>(QStringLiteral("AppleChecksRow"));
    ASSERT_NE(apple, nullptr);
    QTest::mouseClick(&apple->logButton(), Qt::LeftButton);
    ASSERT_TRUE(apple->isOpen());
    for (int round = 0; round < 4; ++round) {
        task.pr->checks[0].status = round % 2 ? CheckStatus::running : CheckStatus::failed;
        task.appleChecks->checks = {Wire::CheckRun{"xcodebuild test", round, false, 1500, "output " + std::to_string(round)}};
        useTasks({task});
        settle();
    }
    EXPECT_TRUE(lint);
    EXPECT_EQ(card().findChild<AppleChecksRow*>(QStringLiteral("AppleChecksRow")), apple);
    EXPECT_TRUE(apple->isOpen());
    EXPECT_EQ(shownTexts(*apple, QStringLiteral("apple.result")), QStringList{QStringLiteral("exit 3 · 1.5s")});
}

TEST_F(PullRequestCardTest, Renders)
{
    ZezuzozTask failing = taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {check("build", CheckStatus::passed, "2:38", true),
                                                                                               check("e2e", CheckStatus::failed, "1:12", true),
                                                                                               check("unit", CheckStatus::running),
                                                                                               check("lint", CheckStatus::queued)}));
    failing.appleChecks = Wire::AppleChecks{};
    failing.appleChecks->state = Wire::AppleChecksState::failed;
    failing.appleChecks->head = "0123456789abc";
    failing.appleChecks->machine = "ana-mac";
    failing.appleChecks->needs = {"macOS", "Xcode 16"};
    failing.appleChecks->checks = {Wire::CheckRun{"xcodebuild test", 65, false, 42100, "Test Suite 'All tests' failed\n2 failures"}};
    ZezuzozTask local = taskWith(TaskState::reviewing, pullRequest(PullRequest::State::draft, {}, true));
    local.id = "A-2";
    ZezuzozTask merged = taskWith(TaskState::merged, pullRequest(PullRequest::State::merged, {check("build", CheckStatus::passed)}));
    merged.id = "A-3";
    useTasks({failing, local, merged});
    for (const auto& [name, id] : {std::pair{"pull-request-card-failing", "A-1"}, std::pair{"pull-request-card-local", "A-2"},
                                   std::pair{"pull-request-card-merged", "A-3"}}) {
        EXPECT_TRUE(renderBothSchemes(QString::fromUtf8(name), [this, id = std::string(id)] {
            auto view = std::make_unique<PullRequestCard>(state(), id);
            view->resize(460, 100);
            view->show();
            settle();
            if (auto* apple = view->findChild<AppleChecksRow*>())
                apple->setOpen(true);
            settle();
            view->resize(460, view->sizeHint().height());
            settle();
            return view;
        }));
    }
}

} // namespace
} // namespace prooftest
