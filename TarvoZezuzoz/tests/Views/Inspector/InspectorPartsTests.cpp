// The inspector's parts on their own: the brief peek's cap, fade and "Show all"; the pipeline
// stepper's dots and caption; the viewer pill and priority chip; the origin line's links. Renders
// of each, light and dark.

#include <TarvoZezuzoz/State/TaskOperations.h>
#include "InspectorFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>

#include <QVBoxLayout>

namespace {

using namespace inspectortest;

QString paragraphs(int count)
{
    QStringList text;
    for (int index = 1; index <= count; ++index)
        text.append(QStringLiteral("Paragraph %1 of the brief, long enough to wrap onto a second line at this width.").arg(index));
    return text.join(QStringLiteral("\n\n"));
}

class InspectorPartsTest : public InspectorFixture {
protected:
    // A brief peek laid out at the inspector's column width, once its brief was measured.
    std::unique_ptr<BriefPeek> peek(const QString& brief)
    {
        auto shown = std::make_unique<BriefPeek>(&state(), brief);
        shown->resize(344, 400);
        shown->show();
        EXPECT_TRUE(eventually([&] { return shown->naturalHeight() > 0; }));
        return shown;
    }
};

TEST_F(InspectorPartsTest, ShortBriefsShowWholeAndLongOnesFadeWithShowAll)
{
    const auto shortBrief = peek(QStringLiteral("Add passkeys next to passwords."));
    EXPECT_LT(shortBrief->naturalHeight(), 180);
    EXPECT_EQ(shortBrief->shownHeight(), int(std::ceil(shortBrief->naturalHeight())));
    EXPECT_FALSE(shortBrief->showsAll());
    EXPECT_EQ(shortBrief->look().opaqueUntil, 1);

    const auto longBrief = peek(paragraphs(12));
    EXPECT_GT(longBrief->naturalHeight(), 181);
    EXPECT_EQ(longBrief->shownHeight(), 180);
    EXPECT_TRUE(longBrief->showsAll());
    EXPECT_EQ(longBrief->look().opaqueUntil, 0.7);
    int opened = 0;
    QObject::connect(longBrief.get(), &BriefPeek::openFull, [&] { ++opened; });
    click(longBrief->findChild<QWidget*>(QStringLiteral("briefPeek.showAll")));
    EXPECT_EQ(opened, 1);

    longBrief->setBrief(QStringLiteral("Now short."));
    EXPECT_TRUE(eventually([&] { return !longBrief->showsAll(); }));
    EXPECT_LT(longBrief->shownHeight(), 180);
}

TEST_F(InspectorPartsTest, TheFadeMasksTheLowestPartOfALongBrief)
{
    const auto longBrief = peek(paragraphs(12));
    longBrief->setPalette(Theme::palette(Scheme::light));
    const QWidget* clip = longBrief->findChild<QWidget*>(QStringLiteral("briefPeek.clip"));
    ASSERT_NE(clip, nullptr);
    const QImage drawn = longBrief->grab(clip->geometry()).toImage();
    const auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ink += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    const int rows = drawn.height() / int(drawn.devicePixelRatio());
    EXPECT_GT(inkIn(0, rows / 2), 0);
    EXPECT_EQ(inkIn(rows - 4, rows), 0) << "the bottom edge has faded out";
}

TEST_F(InspectorPartsTest, StepperMarksTheCurrentStepAndSaysWhereTheTaskStands)
{
    struct StepperCase {
        TaskState state;
        int steps;
        QString caption;
        ThemeColor captionColor;
    };
    const StepperCase cases[] = {
        {TaskState::drafting, 6, QStringLiteral("Stage 1 of 6 \u00B7 Drafting"), Theme::textMuted},
        {TaskState::backlog, 7, QStringLiteral("Stage 4 of 7 \u00B7 Backlog"), Theme::textMuted},
        {TaskState::merged, 6, QStringLiteral("Stage 6 of 6 \u00B7 Merged"), Theme::textMuted},
        {TaskState::cancelled, 6, QStringLiteral("Cancelled \u2014 stopped before merge"), Theme::State::cancelled},
        {TaskState::closed, 6, QStringLiteral("Closed \u2014 finished with nothing to merge"), Theme::State::closed},
    };
    for (const StepperCase& row : cases) {
        SCOPED_TRACE(row.caption.toStdString());
        PipelineStepper stepper(row.state);
        stepper.resize(344, 60);
        stepper.show();
        QApplication::processEvents();
        EXPECT_EQ(int(stepper.pipeline().steps.size()), row.steps);
        EXPECT_EQ(stepper.caption(), row.caption);
        auto* caption = stepper.findChild<QLabel*>(QStringLiteral("pipeline.caption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), row.captionColor.in(stepper));
        EXPECT_EQ(stepper.stepRow()->height(), PipelineStepper::rowHeight);
        EXPECT_EQ(stepper.stepAt(QPoint(12, 15)), std::optional(0)) << "the first dot";
        EXPECT_EQ(stepper.stepAt(QPoint(stepper.stepRow()->width() - 12, 15)), std::optional(row.steps - 1)) << "the last dot";
        EXPECT_EQ(stepper.stepAt(QPoint(stepper.stepRow()->width() / 2 + 14, 2)), std::nullopt) << "between dots";
    }
}

TEST_F(InspectorPartsTest, ViewerPillAndPriorityChip)
{
    Agent viewer = ZezuzozData::oskar();
    viewer.name = "Oskar van Dijk";
    ViewerPill pill(viewer);
    EXPECT_EQ(pill.text(), QStringLiteral("Oskar is here"));
    EXPECT_EQ(pill.height(), ViewerPill::pillHeight);
    viewer.name = "   ";
    EXPECT_EQ(ViewerPill(viewer).text(), QStringLiteral(" is here"));

    struct ChipCase {
        std::optional<std::string> priority;
        bool shown;
        QString text;
        QString tooltip;
        ThemeColor color;
    };
    const ChipCase cases[] = {
        {"p0", true, QStringLiteral("P0"), QStringLiteral("P0: Do it right away"), Theme::State::cancelled},
        {"p1", true, QStringLiteral("P1"), QStringLiteral("P1: Next"), Theme::State::awaitingApproval},
        {"p3", true, QStringLiteral("P3"), QStringLiteral("P3: When there's room"), Theme::textMuted},
        {"P1", true, QStringLiteral("P1"), QStringLiteral("P1: priority"), Theme::textMuted},
        {"", true, QString(), QStringLiteral(": priority"), Theme::textMuted},
        {std::nullopt, false, QString(), QString(), Theme::textMuted},
    };
    for (const ChipCase& row : cases) {
        SCOPED_TRACE(row.priority.value_or("absent"));
        QWidget holder;
        auto* chip = new PriorityChip(row.priority, &holder);
        holder.show();
        EXPECT_EQ(chip->isVisible(), row.shown);
        EXPECT_EQ(chip->text(), row.text);
        EXPECT_EQ(chip->toolTip(), row.tooltip);
        EXPECT_EQ(chip->textColor(), row.color.in(*chip));
        if (row.shown)
            EXPECT_EQ(chip->sizeHint().height(), PriorityChip::chipHeight);
    }
}

TEST_F(InspectorPartsTest, OriginNamesOpenTheTaskTheWebPageOrNothing)
{
    ZezuzozTask task = sampleTask("ORI-1", TaskState::building);
    task.splitFrom = "ATL-140";
    task.scoutedFrom = "https://tracker.example.com/t/9#note";
    task.followUpOf = "file:///etc/passwd";
    ZezuzozTask bare = sampleTask("ORI-2", TaskState::building);
    useTasks({task, bare, sampleTask("ATL-140", TaskState::merged)});
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&](const QUrl& url) { opened.push_back(url); };

    TaskOrigin none(state(), "ORI-2");
    EXPECT_TRUE(none.isHidden());
    EXPECT_TRUE(none.entries().empty());

    TaskOrigin origin(state(), "ORI-1");
    origin.show();
    EXPECT_EQ(labelTexts(origin, QStringLiteral("taskOrigin.label")),
              (QStringList{QStringLiteral("Split from"), QStringLiteral("Scouted from"), QStringLiteral("Follow-up of")}));
    EXPECT_EQ(labelTexts(origin, QStringLiteral("taskOrigin.note")), QStringList{QStringLiteral("\u00B7 a review finding")});
    const QList<QWidget*> links = origin.findChildren<QWidget*>(QStringLiteral("taskOrigin.link"));
    ASSERT_EQ(links.size(), 2) << "the file address is plain text";

    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    click(links[0]);
    EXPECT_EQ(state().navigation().selectedTask(), "ATL-140");
    EXPECT_TRUE(state().navigation().showInspector());
    EXPECT_EQ(state().navigation().focusedTask(), std::nullopt);
    state().navigation().setFocusedTask(std::string("ORI-1"));
    click(links[0]);
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("ATL-140"));

    click(links[1]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://tracker.example.com/t/9")));

    bare.followUpOf = "ATL-140";
    useTasks({bare});
    TaskOrigin later(state(), "ORI-2");
    EXPECT_FALSE(later.isHidden());
}

TEST_F(InspectorPartsTest, Renders)
{
    render(QStringLiteral("inspector-brief-short"), [&] { return std::make_unique<BriefPeek>(&state(), QStringLiteral("Add **passkeys** next to passwords.")); },
           QSize(344, 80));
    render(QStringLiteral("inspector-brief-long"), [&] { return std::make_unique<BriefPeek>(&state(), paragraphs(12)); }, QSize(344, 240));
    for (const TaskState step : {TaskState::drafting, TaskState::building, TaskState::backlog, TaskState::merged, TaskState::cancelled})
        render(QStringLiteral("inspector-stepper-") + QLatin1String(label(step).data()), [&] { return std::make_unique<PipelineStepper>(step); },
               QSize(344, 60));
    render(QStringLiteral("inspector-pills"),
           [&] {
               auto holder = std::make_unique<QWidget>();
               auto* stack = new QVBoxLayout(holder.get());
               stack->addWidget(new ViewerPill(ZezuzozData::oskar(), holder.get()));
               for (const char* priority : {"p0", "p1", "p2", "p3", "high"})
                   stack->addWidget(new PriorityChip(std::string(priority), holder.get()));
               return holder;
           },
           QSize(200, 180));
    ZezuzozTask task = sampleTask("ORI-1", TaskState::building);
    task.splitFrom = "ATL-140";
    task.scoutedFrom = "ATL-141#finding";
    task.followUpOf = "ATL-142";
    useTasks({task});
    render(QStringLiteral("inspector-origin"), [&] { return std::make_unique<TaskOrigin>(state(), "ORI-1"); }, QSize(520, 30));
}

} // namespace
