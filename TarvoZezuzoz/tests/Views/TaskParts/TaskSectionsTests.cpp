// Titled blocks of the task page: the caption above the content, and the foldable block whose whole
// header row flips the fold, shows the summary while folded and tells what a click will do.

#include "TaskBlocksFixture.h"

namespace taskblockstest {
namespace {

class TaskSectionsTest : public TaskBlocksFixture {
protected:
    static QLabel* body(const QString& text)
    {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("sectionBody"));
        label->setWordWrap(true);
        return label;
    }
};

TEST_F(TaskSectionsTest, ATaskSectionShowsItsCaptionInCapitalsAboveTheContent)
{
    QLabel* content = body(QStringLiteral("Ship the login page."));
    TaskSection section(QStringLiteral("Brief"), content);
    showAt(section, {400, 120});
    EXPECT_EQ(section.caption()->shownText(), QStringLiteral("BRIEF"));
    EXPECT_EQ(section.content(), content);
    EXPECT_TRUE(content->isVisible());
    EXPECT_LT(section.caption()->geometry().bottom(), content->geometry().top());
}

TEST_F(TaskSectionsTest, ClickingAnywhereInTheHeaderFlipsTheFoldAndTellsTheOwner)
{
    struct Case {
        const char* name;
        bool startsFolded;
        // Where in the header the click lands, as a share of its width.
        double across;
    };
    const Case cases[] = {
        {"folded, on the chevron", true, 0.01},
        {"folded, in the empty space at the right", true, 0.97},
        {"open, on the caption", false, 0.1},
        {"open, in the empty space", false, 0.9},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QLabel* content = body(QStringLiteral("Step one, step two."));
        FoldableSection section(QStringLiteral("Plan"), QStringLiteral("5 steps, 2 done"), row.startsFolded, content);
        showAt(section, {480, 200});
        std::vector<bool> told;
        QObject::connect(&section, &FoldableSection::foldedChanged, [&told](bool folded) { told.push_back(folded); });
        FoldableSectionHeader* header = section.header();
        QTest::mouseClick(header, Qt::LeftButton, {},
                          QPoint(int(header->width() * row.across), header->height() / 2));
        EXPECT_EQ(told, std::vector<bool>{!row.startsFolded});
        EXPECT_EQ(section.folded(), !row.startsFolded);
        EXPECT_EQ(content->isVisible(), row.startsFolded) << "the content shows only while open";
        EXPECT_EQ(header->summaryLabel()->isVisible(), !row.startsFolded) << "the summary shows only while folded";
        EXPECT_DOUBLE_EQ(header->chevronAngle(), row.startsFolded ? FoldableSection::openAngle : 0.0);
    }
}

TEST_F(TaskSectionsTest, TheHelpTextSaysWhatAClickWillDo)
{
    struct Case {
        QString title;
        bool folded;
        QString help;
    };
    const Case cases[] = {
        {QStringLiteral("Brief"), true, QStringLiteral("Show the brief")},
        {QStringLiteral("Brief"), false, QStringLiteral("Fold the brief")},
        {QStringLiteral("Plan"), false, QStringLiteral("Fold the plan")},
        {QStringLiteral("Done When"), true, QStringLiteral("Show the done when")},
        {QStringLiteral("Größe"), true, QStringLiteral("Show the größe")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.help.toStdString());
        FoldableSection section(row.title, QStringLiteral("summary"), row.folded, body(QStringLiteral("text")));
        EXPECT_EQ(section.helpText(), row.help);
        EXPECT_EQ(section.header()->toolTip(), row.help);
    }
}

TEST_F(TaskSectionsTest, TheOwnerSettingTheFoldShowsItWithoutBeingToldBack)
{
    QLabel* content = body(QStringLiteral("The brief's text."));
    FoldableSection section(QStringLiteral("Brief"), QStringLiteral("The brief's text."), true, content);
    showAt(section, {400, 160});
    int told = 0;
    QObject::connect(&section, &FoldableSection::foldedChanged, [&told] { ++told; });
    section.setFolded(false);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(section.header()->toolTip(), QStringLiteral("Fold the brief"));
    section.setFolded(false);
    section.setFolded(true);
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(told, 0);
}

TEST_F(TaskSectionsTest, WithMotionTheFoldTurnsTheChevronAndFadesTheContentThenSettles)
{
    Motion::shared().setReduced(false);
    QLabel* content = body(QStringLiteral("Step one."));
    FoldableSection section(QStringLiteral("Plan"), QStringLiteral("1 step"), true, content);
    showAt(section, {400, 160});
    QTest::mouseClick(section.header(), Qt::LeftButton, {}, QPoint(200, section.header()->height() / 2));
    EXPECT_TRUE(section.isAnimating());
    EXPECT_TRUE(content->isVisible()) << "the content fades in rather than waiting";
    ASSERT_TRUE(waitUntil([&] { return !section.isAnimating(); }));
    EXPECT_DOUBLE_EQ(section.header()->chevronAngle(), FoldableSection::openAngle);
    EXPECT_TRUE(content->isVisible());
    QTest::mouseClick(section.header(), Qt::LeftButton, {}, QPoint(200, section.header()->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return !section.isAnimating(); }));
    EXPECT_FALSE(content->isVisible()) << "faded out, the content leaves the layout";
    EXPECT_DOUBLE_EQ(section.header()->chevronAngle(), 0.0);
}

TEST_F(TaskSectionsTest, ALongSummaryStaysOnOneLineAndTheCaptionStaysWhole)
{
    const QString summary = QString::fromStdString(briefSummary([] {
        ZezuzozTask task;
        task.brief = "Move every surface to rotating sessions, passkeys and enterprise single sign-on ahead of "
                     "the first quarter's security review, keeping old sessions alive until they expire";
        return task;
    }()));
    FoldableSection section(QStringLiteral("Brief"), summary, true, body(QStringLiteral("text")));
    showAt(section, {320, 80});
    ThemedLabel* shown = section.header()->summaryLabel();
    EXPECT_EQ(shown->text(), summary) << "the whole text is kept; only the drawing is cut";
    EXPECT_TRUE(shown->elidedAtEnd());
    EXPECT_LE(shown->geometry().right(), section.header()->width());
    EXPECT_LT(section.header()->sizeHint().height(), 2 * shown->fontMetrics().height()) << "one line";
    const SectionLabel* caption = section.header()->caption();
    EXPECT_GE(caption->width(), caption->sizeHint().width());
}

TEST_F(TaskSectionsTest, RendersSectionsFoldedAndOpen)
{
    const bool written = renderBothSchemes(QStringLiteral("taskblocks-sections"), [] {
        ZezuzozTask task;
        task.brief = "**Goal:** rotate every session token on sign-in. Then drop the old cookies.";
        task.plan = {{.text = "Add rotation", .progress = PlanStep::Progress::done},
                     {.text = "Drop cookies", .progress = PlanStep::Progress::active},
                     {.text = "Tidy up", .progress = PlanStep::Progress::pending}};
        task.planVersion = 2;
        return column({new FoldableSection(QStringLiteral("Brief"), QString::fromStdString(briefSummary(task)), true,
                                           body(QStringLiteral("Rotate every session token on sign-in."))),
                       new FoldableSection(QStringLiteral("Plan"), QString::fromStdString(planSummary(task)), false,
                                           body(QStringLiteral("1. Add rotation\n2. Drop cookies\n3. Tidy up"))),
                       new TaskSection(QStringLiteral("Artifacts"), body(QStringLiteral("No artifacts yet.")))},
                      440, 18);
    });
    EXPECT_TRUE(written);
}

} // namespace
} // namespace taskblockstest
