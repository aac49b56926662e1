#include <TarvoZezuzoz/tests/Views/TaskParts/MergeGateFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace gatetest {
namespace {

struct GateRenderRow {
    const char* name;
    std::function<ZezuzozTask()> task;
};

ZezuzozTask withOverlaps()
{
    auto task = inReview("A-1");
    task.mergeForecast = MergeForecast{.overlaps = {{"A-2", {"a.ts"}}, {"A-3", {"a.ts", "b.ts"}}, {"A-4", {"c.ts"}}}};
    task.reviews = {ZezuzozData::oskar()};
    return task;
}

ZezuzozTask withConflicts()
{
    auto task = inReview("A-1");
    task.doneWhen = {DoneCriterion{}, DoneCriterion{}};
    task.doneWhen[0].status = DoneCriterion::Status::failed;
    task.pr->checks = {CICheck{"test", CICheck::Status::failed, "", true, std::nullopt}};
    task.mergeForecast = MergeForecast{.conflicts = {"billing/invoice.ts"}, .since = "#40"};
    return task;
}

ZezuzozTask autoReviewing()
{
    auto task = inReview("A-1");
    task.autoReview = AutoReview{};
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested, 2, "5m", std::nullopt, std::nullopt, std::nullopt},
                               ReviewRound{2, ReviewRound::Verdict::inProgress, 0, "now", std::nullopt, std::nullopt, std::nullopt}};
    return task;
}

ZezuzozTask mergeReady()
{
    auto task = inReview("A-1");
    task.reviews = {ZezuzozData::me()};
    task.autoReview = AutoReview{};
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed, 0, "5m", std::nullopt, std::nullopt, std::nullopt}};
    return task;
}

ZezuzozTask merging()
{
    auto task = mergeReady();
    task.liveLog = "Merging…";
    return task;
}

ZezuzozTask mergeFailed()
{
    auto task = inReview("A-1");
    task.reviews = {ZezuzozData::me()};
    task.hand = HandRaise{};
    task.hand->reason = HandRaise::Reason::mergeFailed;
    task.hand->explanation = "main moved on and the rebase hit a conflict in billing/invoice.ts that needs a person's call.";
    return task;
}

class GateRender : public MergeGateFixture, public ::testing::WithParamInterface<GateRenderRow> {};

TEST_P(GateRender, DrawsInBothSchemes)
{
    const StillPictures still;
    useTasks({GetParam().task(), inReview("A-2"), inReview("A-3"), inReview("A-4")});
    state().operations().sweepForAutoMerge();
    const bool written = renderBothSchemes(QStringLiteral("gate-") + QLatin1String(GetParam().name), [&] {
        auto view = std::make_unique<ReviewActions>(state(), "A-1");
        view->ensurePolished();
        const int height = view->hasHeightForWidth() ? view->heightForWidth(440) : view->sizeHint().height();
        view->resize(440, height);
        return view;
    });
    EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(MergeGate, GateRender,
                         ::testing::Values(GateRenderRow{"approve", [] { return inReview("A-1"); }},
                                           GateRenderRow{"overlaps", withOverlaps}, GateRenderRow{"conflicts", withConflicts},
                                           GateRenderRow{"autoreview", autoReviewing}, GateRenderRow{"merge", mergeReady},
                                           GateRenderRow{"countdown", [] { return mergeable("A-1"); }},
                                           GateRenderRow{"merging", merging}, GateRenderRow{"mergefailed", mergeFailed}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MergeGateFixture, RendersTheHoldNoticeTheCountdownAndTheSheet)
{
    const StillPictures still;
    const auto now = clock.wallNow();
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>((now - 5min).time_since_epoch()).count();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("gate-holdnotice"), [&] {
        auto notice = std::make_unique<MergeHoldNotice>(
            Wire::MergeHold{"acme/api", "Incident #42: a bad deploy is being rolled back, hold everything until it is done", "Mira",
                static_cast<std::uint64_t>(at)},
            state());
        notice->resize(380, notice->heightForWidth(380) > 0 ? notice->heightForWidth(380) : notice->sizeHint().height());
        return notice;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("gate-countdownbutton"), [&] {
        auto button = std::make_unique<CountdownMergeButton>(clock, 42, now + 7400ms, now - 2600ms);
        button->resize(300, button->sizeHint().height());
        return button;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("gate-sheet"), [] {
        auto sheet = std::make_unique<RequestReviewSheet>("ATL-147", [](const std::string&) { return true; });
        sheet->setFocusText(QStringLiteral("check the retry loop\nand the error paths"));
        sheet->adjustSize();
        return sheet;
    }));
}

} // namespace
} // namespace gatetest
