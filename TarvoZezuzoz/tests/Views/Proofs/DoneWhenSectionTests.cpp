#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPoint>
#include <QRect>
#include <QSignalSpy>
#include <QWidget>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace prooftest {
namespace {

class DoneWhen : public ProofsFixture {
protected:
    DoneWhenSection& section(const std::string& id = "A-1", std::chrono::milliseconds budget = DoneWhenSection::turnBudget)
    {
        if (!m_section)
            m_section = std::make_unique<DoneWhenSection>(state(), id, nullptr, budget);
        return shown(m_section);
    }

    AttestPopover* openForm(std::size_t index)
    {
        QTest::mouseClick(&section().row(index)->attestButton(), Qt::LeftButton);
        settle();
        return section().row(index)->popover();
    }

    std::unique_ptr<DoneWhenSection> m_section;
};

// A task of `count` pending criteria, each text naming its place.
ZezuzozTask taskOfCriteria(std::size_t count)
{
    ZezuzozTask task = provingTask(TaskState::building);
    task.doneWhen.clear();
    for (std::size_t index = 0; index < count; ++index)
        task.doneWhen.push_back(criterion("Criterion " + std::to_string(index), Kind::tests, Status::pending));
    return task;
}

// Where a row stands in the section: rows stand in groups of their own inside the card.
QRect placeIn(const QWidget& row, const QWidget& section)
{
    return {row.mapTo(&section, QPoint(0, 0)), row.size()};
}

QString rowText(const CriterionRow& row)
{
    return row.findChild<QLabel*>(QStringLiteral("criterion.text"))->text();
}

TEST_F(DoneWhen, ALongListIsMadeOverTurnsFollowingUpdatesAndEndsWholeAndLaidOut)
{
    constexpr std::size_t count = 60;
    useTasks({taskOfCriteria(count)});
    // Each turn makes as few rows as it may, so that no machine is fast enough to make them all in one.
    DoneWhenSection& view = section("A-1", std::chrono::milliseconds(0));
    QSignalSpy filled(&view, &DoneWhenSection::filled);
    ASSERT_TRUE(view.filling());
    EXPECT_FALSE(view.row(count - 1)) << "no turn makes 60 rows";
    ZezuzozTask changed = taskOfCriteria(count);
    changed.doneWhen.front().text = "Made first, then changed";
    changed.doneWhen.back().text = "Made last, changed before";
    useTasks({changed});
    ASSERT_SOON(!view.filling());
    EXPECT_EQ(filled.count(), 1);
    EXPECT_LE(view.minimumSizeHint().width(), 620) << "sixty criteria fit the card in the page";
    view.resize(620, view.heightForWidth(620));
    view.layout()->activate();
    view.findChild<QWidget*>(QStringLiteral("doneWhen.card"))->layout()->activate();
    for (std::size_t index = 0; index < count; ++index) {
        const CriterionRow* row = view.row(index);
        ASSERT_TRUE(row) << index;
        EXPECT_EQ(rowText(*row).toStdString(), changed.doneWhen[index].text);
        const int asked = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
        EXPECT_EQ(row->height(), asked) << "row " << index << " has the height it asks";
        EXPECT_LE(row->width(), 620) << index;
        if (index > 0)
            EXPECT_GE(placeIn(*row, view).top(), placeIn(*view.row(index - 1), view).bottom()) << "row " << index << " under the one before";
    }
}

// The width each row of the card had as it showed, beside its group's then.
class RowShows final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* row = qobject_cast<CriterionRow*>(watched); row && event->type() == QEvent::Show)
            widths.push_back({row->width(), row->parentWidget()->width()});
        return false;
    }
    std::vector<std::pair<int, int>> widths;
};

// A row lays itself out as it shows, at the size it has then: each row, made with the card or on
// the card on screen, shows at its group's width, not at a new widget's default width, where its
// text wrapped into many lines for nothing.
TEST_F(DoneWhen, EveryRowShowsAtItsGroupsWidth)
{
    constexpr std::size_t count = 24;
    useTasks({taskOfCriteria(count)});
    RowShows shows;
    qApp->installEventFilter(&shows);
    DoneWhenSection& view = section("A-1", std::chrono::milliseconds(0));
    ASSERT_SOON(!view.filling());
    qApp->removeEventFilter(&shows);
    ASSERT_EQ(shows.widths.size(), count) << "each row shows once";
    for (std::size_t index = 0; index < count; ++index)
        EXPECT_EQ(shows.widths[index].first, shows.widths[index].second) << "row " << index;
}

// Rows made before the card is on screen are all laid out in the turn it first shows: however
// large its budget, the card comes with its first rows alone and makes the others once shown.
TEST_F(DoneWhen, ACardComesWithItsFirstRowsAloneWhateverItsBudget)
{
    constexpr std::size_t count = 60;
    useTasks({taskOfCriteria(count)});
    DoneWhenSection made(state(), "A-1", nullptr, std::chrono::hours(1));
    for (std::size_t index = 0; index < std::size_t(DoneWhenSection::firstRows); ++index)
        EXPECT_TRUE(made.row(index)) << index;
    EXPECT_FALSE(made.row(DoneWhenSection::firstRows)) << "no row past the first ones before the card shows";
    EXPECT_TRUE(made.filling());
    made.show();
    ASSERT_SOON(!made.filling());
    EXPECT_TRUE(made.row(count - 1));
}

// Notes whether a card had rows past its first ones when it was first painted.
class RowsAtFirstPaint final : public QObject {
public:
    explicit RowsAtFirstPaint(DoneWhenSection& section) : m_section(section)
    {
        section.findChild<QWidget*>(QStringLiteral("doneWhen.card"))->installEventFilter(this);
    }
    const std::optional<bool>& pastTheFirst() const { return m_pastTheFirst; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_pastTheFirst)
            m_pastTheFirst = m_section.row(DoneWhenSection::firstRows) != nullptr;
        return false;
    }

private:
    DoneWhenSection& m_section;
    std::optional<bool> m_pastTheFirst;
};

// A card whose first rows already reach past the bottom of its view makes no more before its first
// paint, however large its budget: the page's first frame waits for none of them, and they come
// below the view's edge in the turns after it.
TEST_F(DoneWhen, RowsPastTheViewsBottomComeAfterTheCardsFirstPaint)
{
    constexpr std::size_t count = 60;
    useTasks({taskOfCriteria(count)});
    QScrollArea view;
    view.setWidgetResizable(true);
    auto* made = new DoneWhenSection(state(), "A-1", nullptr, std::chrono::hours(1));
    const RowsAtFirstPaint firstPaint(*made);
    view.setWidget(made);
    view.resize(560, 120);
    view.show();
    ASSERT_SOON(firstPaint.pastTheFirst().has_value());
    EXPECT_FALSE(*firstPaint.pastTheFirst());
    ASSERT_SOON(!made->filling());
    EXPECT_TRUE(made->row(count - 1));
}

// On screen, the card grows at its bottom a row a turn, shrinks and narrows in a page column that
// paints only what each new size uncovers, as the task page's does: what is on the screen then is
// what painting the window whole draws, with no trace of the card's old edges.
TEST_F(DoneWhen, ACardGrowingAndShrinkingOnScreenLeavesNoTraceOfItsOldEdge)
{
    useTasks({taskOfCriteria(12)});
    QScrollArea window;
    window.setWidgetResizable(true);
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_StaticContents);
    auto* stack = new QVBoxLayout(column);
    auto* view = new DoneWhenSection(state(), "A-1", column, std::chrono::milliseconds(0));
    stack->addWidget(view);
    stack->addStretch(1);
    window.setWidget(column);
    window.setPalette(Theme::palette(Scheme::light));
    window.resize(560, 1100);
    window.show();
    const auto onScreenIsWhole = [&] {
        settle();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == whole;
    };
    ASSERT_SOON(!view->filling());
    ASSERT_SOON(onScreenIsWhole()) << "grown a row at a time";
    useTasks({taskOfCriteria(5)});
    ASSERT_SOON(!view->filling() && !view->row(5));
    ASSERT_SOON(onScreenIsWhole()) << "shrunk to five rows";
    window.resize(440, 1100);
    ASSERT_SOON(onScreenIsWhole()) << "narrowed";
}

// Lays the shown section out whole at the page's width, as the page does.
void layOut(DoneWhenSection& view)
{
    view.resize(620, view.heightForWidth(620));
    view.layout()->activate();
}

// Qt moves every widget of a column that changes: a row that grows moves the rows under it in its
// own group and the groups under that, never each row of the card.
TEST_F(DoneWhen, ARowThatGrowsMovesNoRowOfALaterGroupWithinItsGroup)
{
    constexpr std::size_t count = 3 * DoneWhenSection::rowsPerGroup + 2;
    useTasks({taskOfCriteria(count)});
    DoneWhenSection& view = section();
    ASSERT_SOON(!view.filling());
    layOut(view);
    std::vector<QPoint> before;
    for (std::size_t index = 0; index < count; ++index)
        before.push_back(view.row(index)->pos());
    const int lastTop = placeIn(*view.row(count - 1), view).top();
    const int height = view.heightForWidth(620);
    ZezuzozTask grown = taskOfCriteria(count);
    for (int words = 0; words < 80; ++words)
        grown.doneWhen[2].text += " and it wraps";
    useTasks({grown});
    ASSERT_SOON(view.heightForWidth(620) > height) << "the grown row's height reaches the section";
    layOut(view);
    EXPECT_GT(placeIn(*view.row(count - 1), view).top(), lastTop) << "the last row stands lower in the card";
    EXPECT_GT(view.row(3)->pos().y(), before[3].y()) << "the row under the grown one moved down";
    for (std::size_t index = DoneWhenSection::rowsPerGroup; index < count; ++index)
        EXPECT_EQ(view.row(index)->pos(), before[index]) << "row " << index << " of a later group stays in place within it";

    useTasks({taskOfCriteria(DoneWhenSection::rowsPerGroup + 1)});
    ASSERT_SOON(!view.filling() && !view.row(DoneWhenSection::rowsPerGroup + 1));
    for (std::size_t index = 0; index <= DoneWhenSection::rowsPerGroup; ++index)
        EXPECT_EQ(rowText(*view.row(index)).toStdString(), "Criterion " + std::to_string(index));
    for (std::size_t index = DoneWhenSection::rowsPerGroup + 1; index < count; ++index)
        EXPECT_FALSE(view.row(index)) << index;
    ASSERT_SOON(view.heightForWidth(620) < height) << "the dropped rows leave the section's height";
    layOut(view);
    EXPECT_LE(view.height(), placeIn(*view.row(DoneWhenSection::rowsPerGroup), view).bottom() + 200) << "the dropped rows leave no room behind";
}

TEST_F(DoneWhen, BeforeBuildingItNamesTheBuilderAndOffersNoSignOff)
{
    ZezuzozTask task = provingTask(TaskState::planning);
    for (DoneCriterion& each : task.doneWhen) {
        each.status = Status::pending;
        each.evidence.reset();
    }
    useTasks({task});
    DoneWhenSection& view = section();
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("doneWhen.count"))->isVisibleTo(&view));
    EXPECT_FALSE(view.meter().isVisibleTo(&view));
    EXPECT_TRUE(shownTexts(view, QStringLiteral("doneWhen.builder")).front().startsWith(QStringLiteral("Claude has to attach proof")));
    EXPECT_EQ(shownTexts(view, QStringLiteral("criterion.status")),
              (QStringList{QStringLiteral("Needs proof"), QStringLiteral("Needs proof"), QStringLiteral("Needs proof")}));
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_FALSE(view.row(index)->attestButton().isVisibleTo(&view));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("doneWhen.addCheck"))->isVisibleTo(&view));
}

TEST_F(DoneWhen, WhileBuildingItCountsTheProofsAndOffersSignOffOnWhatIsNotProven)
{
    useTasks({provingTask(TaskState::building)});
    DoneWhenSection& view = section();
    EXPECT_EQ(shownTexts(view, QStringLiteral("doneWhen.count")), QStringList{QStringLiteral("1 of 3 proven")});
    EXPECT_TRUE(view.meter().isVisibleTo(&view));
    EXPECT_EQ(view.meter().criteria().size(), 3u);
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("doneWhen.builder"))->isVisibleTo(&view));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("doneWhen.addCheck"))->isVisibleTo(&view));
    EXPECT_EQ(shownTexts(view, QStringLiteral("criterion.status")),
              (QStringList{QStringLiteral("Proven"), QStringLiteral("Collecting proof…"), QStringLiteral("Needs proof")}));
    EXPECT_FALSE(view.row(0)->attestButton().isVisibleTo(&view));
    EXPECT_TRUE(view.row(1)->attestButton().isVisibleTo(&view));
    EXPECT_TRUE(view.row(2)->attestButton().isVisibleTo(&view));
    EXPECT_EQ(shownTexts(view, QStringLiteral("tests.passed")), QStringList{QStringLiteral("31 passed")});
}

TEST_F(DoneWhen, AMergedTaskOffersNoSignOffEvenOnWhatIsNotProven)
{
    useTasks({provingTask(TaskState::merged)});
    DoneWhenSection& view = section();
    EXPECT_TRUE(view.meter().isVisibleTo(&view));
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_FALSE(view.row(index)->attestButton().isVisibleTo(&view));
}

TEST_F(DoneWhen, DemoAttestationSignsTheCriterionOffAndClosesTheForm)
{
    useTasks({provingTask(TaskState::building)});
    AttestPopover* form = openForm(2);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(state().popovers().attestingItem(), "A-1#2");
    QTest::keyClicks(&form->field(), "checked it by hand");
    EXPECT_EQ(state().popovers().attestReason(), "checked it by hand");
    QTest::mouseClick(&form->attestButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(state().popovers().attestingItem(), std::nullopt);
    EXPECT_EQ_SOON(state().popovers().attestReason(), "");
    EXPECT_EQ(section().row(2)->popover(), nullptr);
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("criterion.status")).back(), QStringLiteral("Attested"));
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("doneWhen.count")), QStringList{QStringLiteral("2 of 3 proven")});
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("attested.age")), QStringList{QStringLiteral("just now")});
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("attested.reason")), QStringList{QStringLiteral("“checked it by hand”")});
    EXPECT_SOON(!section().row(2)->attestButton().isVisibleTo(&section()));
}

TEST_F(DoneWhen, OpeningAnotherFormClosesTheFirstAndStartsEmpty)
{
    useTasks({provingTask(TaskState::building)});
    HeadlessAnchor::setRecording(true);
    const auto anchorOf = [this](std::size_t index) {
        const QAbstractButton& button = section().row(index)->attestButton();
        return HeadlessAnchor::inWindow(button, button.rect());
    };
    AttestPopover* first = openForm(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HeadlessAnchor::current(), anchorOf(1)) << "a headless picture draws the form under its button";
    QTest::keyClicks(&first->field(), "half typed");
    state().popovers().setAttestReason({});
    state().popovers().setAttestingItem("A-1#2");
    settle();
    EXPECT_EQ_SOON(section().row(1)->popover(), nullptr);
    ASSERT_SOON(section().row(2)->popover() != nullptr);
    EXPECT_EQ(section().row(2)->popover()->field().toPlainText(), QString());
    EXPECT_EQ_SOON(HeadlessAnchor::current(), anchorOf(2));
    QTest::keyClick(&section().row(2)->popover()->field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ_SOON(state().popovers().attestingItem(), std::nullopt);
    EXPECT_EQ_SOON(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
}

TEST_F(DoneWhen, TheOpenFormAndItsReasonSurviveUpdatesOfTheTask)
{
    useTasks({provingTask(TaskState::building)});
    AttestPopover* form = openForm(2);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(&form->field(), "seen on staging");
    for (int round = 0; round < 5; ++round) {
        ZezuzozTask task = taskNamed("A-1");
        task.doneWhen[1].status = round % 2 ? Status::proven : Status::proving;
        task.updated = std::to_string(round) + "m";
        useTasks({task});
        settle();
    }
    ASSERT_EQ(section().row(2)->popover(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->field().toPlainText(), QStringLiteral("seen on staging"));
}

TEST_F(DoneWhen, LiveAttestationSendsOnceAndTheRowWaitsForTheFactory)
{
    auto first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].doneWhen = {Wire::DoneItem{"Invoices list loads"}, Wire::DoneItem{"Refund emails go out"}};
    goLiveWith(first);
    section("t1");
    AttestPopover* form = openForm(1);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(&form->field(), " seen it ");
    QTest::keyClick(&form->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.checkedIt","id":"t1","item":1,"note":"seen it","text":"Refund emails go out"})"));
    EXPECT_EQ_SOON(state().popovers().attestingItem(), std::nullopt);
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("criterion.status")).back(), QStringLiteral("Needs proof"));
}

TEST_F(DoneWhen, OfflineTheFormStaysOpenWithTheReason)
{
    auto first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].doneWhen = {Wire::DoneItem{"Invoices list loads"}};
    goLiveWith(first);
    section("t1");
    AttestPopover* form = openForm(0);
    ASSERT_NE(form, nullptr);
    dropConnection();
    QTest::keyClicks(&form->field(), "seen it");
    QTest::mouseClick(&form->attestButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(toastText(), "You're offline: not sent");
    ASSERT_EQ(section().row(0)->popover(), form);
    EXPECT_EQ_SOON(form->field().toPlainText(), QStringLiteral("seen it"));
    EXPECT_EQ_SOON(state().popovers().attestingItem(), "t1#0");
}

TEST_F(DoneWhen, CriterionTextRendersItsMarkdownButOpensOnlyWebLinks)
{
    ZezuzozTask task = provingTask(TaskState::building);
    task.doneWhen[2].text = "See [the docs](https://example.com/docs) or [this](file:///etc/passwd)";
    useTasks({task});
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    auto* text = section().row(2)->findChild<QLabel*>(QStringLiteral("criterion.text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::MarkdownText);
    EXPECT_FALSE(text->openExternalLinks());
    for (const char* link : {"file:///etc/passwd", "https://example.com/docs", "x-scheme-handler:run", "javascript:alert(1)"})
        emit text->linkActivated(QString::fromLatin1(link));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/docs"))});
}

TEST_F(DoneWhen, RendersOfEveryEvidenceKind)
{
    ZezuzozTask task = provingTask(TaskState::reviewing);
    task.doneWhen.push_back(criterion("Sign-in page looks right", Kind::screenshot, Status::proven,
                                      DoneCriterion::Screenshot{"Login page on the preview deploy", std::nullopt}));
    task.doneWhen.push_back(criterion("Sign out flow works", Kind::video, Status::proven,
                                      DoneCriterion::Video{"Sign in → refresh → sign out", "0:42", std::nullopt}));
    task.doneWhen.push_back(criterion("No tokens left", Kind::terminal, Status::proven,
                                      DoneCriterion::Terminal{"grep -rc token app", {"app/a.ts:0", "", "app/b.ts:0"}}));
    task.doneWhen.push_back(criterion("e2e passes", Kind::tests, Status::failed, DoneCriterion::Tests{"e2e/sign-out", 11, 1}));
    task.doneWhen.push_back(criterion("Copy reviewed", Kind::screenshot, Status::proven,
                                      DoneCriterion::Attested{"ana", "Read every string on staging", "12m"}));
    useTasks({task});
    EXPECT_TRUE(renderTask<DoneWhenSection>(QStringLiteral("proofs-done-when"), "A-1", 620));
    auto planning = provingTask(TaskState::planning);
    planning.id = "A-2";
    useTasks({planning});
    EXPECT_TRUE(renderTask<DoneWhenSection>(QStringLiteral("proofs-done-when-planning"), "A-2", 620));
}

} // namespace
} // namespace prooftest
