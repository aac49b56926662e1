#include "TaskCardFixture.h"

#include <QGuiApplication>

#include <string>
#include <vector>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace cardtest {

namespace {

class TaskCardRenders : public TaskCardFixture {
protected:
    std::vector<CardSample> footerReadings()
    {
        std::vector<CardSample> samples;
        ZezuzozTask merging = cardTask("ATL-201", TaskState::reviewing, "Merge the refresh fix");
        merging.diff = LineCounts{40, 3};
        samples.push_back({"merging", card(merging, {.merging = true})});

        ZezuzozTask countdown = cardTask("ATL-202", TaskState::reviewing, "Count down to the merge");
        countdown.mergeAt = now() + 12300ms;
        samples.push_back({"countdown", card(countdown)});

        ZezuzozTask progress = cardTask("ATL-203", TaskState::building, "Build the token store");
        progress.progress = 0.5;
        progress.diff = LineCounts{12, 4};
        samples.push_back({"progress", card(progress)});

        ZezuzozTask size = cardTask("ATL-204", TaskState::reviewing, "Check the change size");
        size.diff = LineCounts{0, 0};
        size.checksFailing = true;
        size.detail = "A long detail line that is cut at the tail before the counts";
        samples.push_back({"change size, checks failing", card(size)});

        ZezuzozTask withChecks = size;
        withChecks.id = "ATL-205";
        withChecks.diff = LineCounts{128, 17};
        withChecks.pr = PullRequest{};
        withChecks.pr->checks = CICheck::standard({"lint"}, {});
        samples.push_back({"change size, pull request checks", card(withChecks)});

        ZezuzozTask question = cardTask("ATL-206", TaskState::building, "Ask about the cookie");
        question.question = "Keep the old cookie name?";
        question.detail = "Waiting for an answer";
        samples.push_back({"question", card(question)});

        ZezuzozTask planning = cardTask("ATL-207", TaskState::planning, "Plan the rollout");
        planning.detail = "Reading the code";
        samples.push_back({"planning", card(planning)});

        samples.push_back({"detail", card(cardTask("ATL-208", TaskState::backlog, "Plain detail"))});
        return samples;
    }

    std::vector<CardSample> markers()
    {
        std::vector<CardSample> samples;
        ZezuzozTask full = cardTask("ATL-147", TaskState::building,
                                    "Move the session refresh into the token store so every tab shares one refresh");
        full.repo = "acme/service";
        full.priority = "p0";
        full.hand = HandRaise{};
        full.needsYou = true;
        full.effort = "Checkout";
        full.scoutedFrom = "T-12#3";
        full.followUpOf = "T-7";
        full.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::proving),
                         criterion(DoneCriterion::Status::failed)};
        full.progress = 0.3;
        full.viewers = {ZezuzozData::oskar()};
        samples.push_back({"every marker, a viewer", card(full, {3, RiskLevel::high, 3, false}, true, 2)});

        ZezuzozTask selected = cardTask("ATL-150", TaskState::reviewing, "Selected without viewers");
        selected.priority = "p1";
        selected.needsYou = true;
        selected.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::proven)};
        selected.diff = LineCounts{9, 2};
        samples.push_back({"selected, merge button", card(selected, {1, RiskLevel::medium, 1, false}, true, std::nullopt, true)});

        ZezuzozTask busy = selected;
        busy.id = "ATL-151";
        samples.push_back({"merge button merging", card(busy, {.merging = true}, false, std::nullopt, true)});

        ZezuzozTask cancelled = cardTask("ATL-152", TaskState::cancelled, "A cancelled task is struck through");
        cancelled.repo = "///";
        cancelled.priority = "p3";
        samples.push_back({"cancelled", card(cancelled, {.risk = RiskLevel::low})});
        return samples;
    }

    std::vector<CardSample> queued()
    {
        std::vector<CardSample> samples;
        ZezuzozTask scheduled = cardTask("ATL-160", TaskState::planning, "Scheduled for later");
        scheduled.queued = true;
        scheduled.startAt = now() + 1h;
        samples.push_back({"queued, scheduled in an hour", card(scheduled, {}, false, 1)});

        ZezuzozTask later = scheduled;
        later.id = "ATL-161";
        later.startAt = now() + 50h;
        samples.push_back({"queued, scheduled in two days", card(later, {}, false, 2)});

        ZezuzozTask detail = cardTask("ATL-162", TaskState::backlog, "Past start, detail shows");
        detail.queued = true;
        detail.startAt = now() - 1h;
        detail.detail = "Waiting for a free slot on a machine that has the simulator and enough memory for the build";
        samples.push_back({"queued, detail in two lines", card(detail, {}, false, 3)});

        ZezuzozTask bare = detail;
        bare.id = "ATL-163";
        bare.state = TaskState::reviewing;
        bare.detail.clear();
        samples.push_back({"queued, chip alone", card(bare, {}, false, 4)});
        return samples;
    }
};

// The compact footers as list rows show them: one strip per reading.
QImage drawCompactFooters(const std::vector<CardSample>& samples, Scheme scheme, ZezuzozTask::TimePoint now)
{
    constexpr int rowWidth = 420;
    constexpr int rowHeight = 28;
    QImage image(QSize(rowWidth + 2 * sampleGap, int(samples.size()) * rowHeight + 2 * sampleGap) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Theme::editorBG.in(scheme));
    QPainter painter(&image);
    int y = sampleGap;
    for (const CardSample& sample : samples) {
        const TaskProgressFooter footer(sample.card.inputs().task, sample.card.facts().merging, true);
        const int height = footer.heightForWidth(rowWidth - 140);
        painter.setPen(Theme::textFaint.in(scheme));
        painter.setFont(Theme::font(10));
        painter.drawText(QRect(sampleGap, y, 130, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, sample.caption);
        footer.paint(painter, QRect(sampleGap + 140, y + (rowHeight - height) / 2, rowWidth - 140, height), scheme, now);
        y += rowHeight;
    }
    return image;
}

TEST_F(TaskCardRenders, CompactFootersAsListRowsShowThem)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QString name = QStringLiteral("task-progress-compact-") + QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawCompactFooters(footerReadings(), scheme, now()).save(renderPath(name)));
    }
}

TEST_F(TaskCardRenders, EveryFooterReadingInBothSchemes)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-footers"), [this] { return footerReadings(); }));
}

TEST_F(TaskCardRenders, EveryMarkerWideAndNarrow)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-markers"), [this] { return markers(); }));
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-markers-narrow"), [this] { return markers(); }, 200));
}

TEST_F(TaskCardRenders, QueuedFooters)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-queued"), [this] { return queued(); }));
    QLocale::setDefault(before);
}

TEST_F(TaskCardRenders, TheSampleBoardTasks)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-samples"), [this] {
        std::vector<CardSample> samples;
        for (const ZezuzozTask& task : state().taskSource().tasks())
            if (samples.size() < 8)
                samples.push_back({QString::fromStdString(task.id), TaskCard(state(), {task, false, std::nullopt, false})});
        return samples;
    }));
}

// The card drawn at the sample width by a painter of `direction`, its layout built while the
// application's direction was `built`.
QImage drawnBy(const TaskCard& card, Qt::LayoutDirection built, Qt::LayoutDirection direction)
{
    const Qt::LayoutDirection application = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(built);
    const int height = card.heightForWidth(sampleWidth);
    QGuiApplication::setLayoutDirection(application);
    QImage image(QSize(sampleWidth, height) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Theme::columnBG.in(Scheme::light));
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    card.paint(painter, QRect(0, 0, sampleWidth, height), Scheme::light);
    return image;
}

// A card draws its title from the glyphs it kept where its painter takes the direction they were
// shaped in, and from the title's text where it does not: both draw the same picture, for titles
// that mix directions, hold a tab or symbols, or wrap over several lines.
TEST_F(TaskCardRenders, TitleDrawnFromKeptGlyphsAsFromItsText)
{
    const std::vector<std::string> titles{
        "Tighten the session refresh",
        "\u0645\u0644\u0641 Fix the report 123 now",
        "Fix \u0645\u0644\u0641 (1.2) \u0627\u0644\u0625\u0639\u062f\u0627\u062f\u0627\u062a, now!",
        "Split\tthe export",
        "Ship \U0001F680 the \u65e5\u672c\u8a9e build \u2705",
        "Make the export of every report in the billing area finish under load before the quarter closes",
    };
    for (const std::string& title : titles)
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const Qt::LayoutDirection other = direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
            const ZezuzozTask task = cardTask("ATL-301", TaskState::building, title);
            EXPECT_EQ(drawnBy(card(task), direction, direction), drawnBy(card(task), other, direction))
                << title << " drawn " << (direction == Qt::LeftToRight ? "left to right" : "right to left");
        }
}

} // namespace

} // namespace cardtest
