#pragma once

// The merge area of a task in review: one gate row each for proofs, CI, the automatic review and
// people's reviews, the merge forecast, who signed off and who is still missing, the hold notice, the
// one action that moves the task on (merge or approve, the countdown of an automatic merge, the
// merging banner, or the choices after a failed merge) and one status line in words. What it shows
// comes from the merge rules, worked out afresh whenever the task or the state it reads changes;
// every control calls one app state operation. "Request review…" opens the request-review sheet.

#include <TarvoZezuzoz/Models/TaskParts/MergeGateRules.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class CountdownMergeButton;
class QVBoxLayout;

class ReviewActions final : public QWidget {
    Q_OBJECT

public:
    ReviewActions(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // Applies a pending refresh now.
    void flush();
    // The form the action area shows; none while the id names no task.
    std::optional<ReviewActionForm> actionForm() const;
    // The countdown button while the action area shows one.
    CountdownMergeButton* countdownButton() const;
    // Opens the request-review sheet over the window (or shows the one already open).
    RequestReviewSheet* openRequestReview();
    // The open request-review sheet, while it is open.
    RequestReviewSheet* requestReviewSheet() const { return m_sheet; }

signals:
    // Every "Request changes" button of the area.
    void requestChanges();

private:
    void scheduleRefresh();
    void refresh();
    void rebuild(const MergeGateContext& context);
    // Keeps the countdown line of `content` in step with the seconds left.
    void scheduleStatusMoment(QWidget* content, Clock::Wall::time_point mergeAt);
    QWidget* gateBlock(const MergeGateContext& context);
    QWidget* mergeRowView(const MergeGateContext& context);
    QWidget* signOffBlock(const MergeGateContext& context);
    QWidget* actionArea(const MergeGateContext& context);
    QWidget* countdownArea(const MergeGateContext& context);
    QWidget* mergingBanner(const MergeGateContext& context);
    QWidget* mergeFailedBlock(const MergeGateContext& context);
    QWidget* decisionBlock(const MergeGateContext& context);
    QWidget* statusArea(const MergeGateContext& context);
    void openOverlap(const std::string& id);
    void resolveWith(HandRaise::Option::Effect effect);

    AppState& m_state;
    std::string m_taskID;
    std::optional<MergeGateContext> m_shown;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QPointer<RequestReviewSheet> m_sheet;
};
