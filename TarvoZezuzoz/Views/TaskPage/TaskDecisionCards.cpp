#include "TaskDecisionCards.h"

#include "TaskInfoCardsSupport.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace DecisionParts {

constexpr std::array allDecisionCards{DecisionCard::waitingAgent, DecisionCard::planApproval, DecisionCard::backlog,
                                      DecisionCard::readyToMerge, DecisionCard::pullRequest};

QString identity(DecisionCard which)
{
    switch (which) {
    case DecisionCard::waitingAgent: return QStringLiteral("waiting");
    case DecisionCard::planApproval: return QStringLiteral("approval");
    case DecisionCard::backlog: return QStringLiteral("backlog");
    case DecisionCard::readyToMerge: return QStringLiteral("merge");
    case DecisionCard::pullRequest: return QStringLiteral("pullRequest");
    }
    return {};
}

ThemedLabel* text(const std::string& shown, ThemeColor color, const QFont& font, QWidget* parent)
{
    return new ThemedLabel(QString::fromStdString(shown), color, font, parent);
}

QHBoxLayout* line(int spacing)
{
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

// The proven share of the done criteria as a count and a short bar.
class ProofMeter final : public QWidget {
public:
    ProofMeter(int proven, int total, QWidget* parent) : QWidget(parent), m_proven(proven), m_total(total)
    {
        setObjectName(QStringLiteral("proofMeter"));
        setFixedSize(90, 14);
        setToolTip(QObject::tr("%1 of %2 proven").arg(proven).arg(total));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(Theme::font(11));
        painter.setPen(Theme::textMuted.in(*this));
        const QRectF label(0, 0, 30, height());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(m_proven).arg(m_total));
        const QRectF track(34, height() / 2.0 - 2, width() - 34, 4);
        QPainterPath whole;
        whole.addRoundedRect(track, 2, 2);
        painter.fillPath(whole, Theme::fillSelected.in(*this));
        if (m_total > 0 && m_proven > 0) {
            QPainterPath done;
            done.addRoundedRect(QRectF(track.left(), track.top(), track.width() * m_proven / m_total, track.height()), 2, 2);
            painter.fillPath(done, Theme::State::merged.in(*this));
        }
    }

private:
    int m_proven;
    int m_total;
};

ThemeColor checksColor(const std::vector<CICheck>& checks)
{
    const auto any = [&](CICheck::Status status) { return std::ranges::count(checks, status, &CICheck::status) > 0; };
    if (any(CICheck::Status::failed))
        return Theme::State::cancelled;
    if (any(CICheck::Status::running) || any(CICheck::Status::queued))
        return Theme::State::building;
    return checks.empty() ? Theme::textFaint : Theme::State::merged;
}

// A round badge in the colour of the checks' worst state.
class ChecksBadge final : public QWidget {
public:
    ChecksBadge(ThemeColor color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.in(*this));
        painter.drawEllipse(rect());
    }

private:
    ThemeColor m_color;
};

QLayout* checksRow(const PullRequest& pr, QWidget* parent)
{
    QHBoxLayout* row = line(6);
    row->addWidget(new ChecksBadge(checksColor(pr.checks), parent));
    auto* headline = text(checksHeadline(pr.checks), Theme::textMuted, Theme::font(11.5), parent);
    headline->setObjectName(QStringLiteral("checks.headline"));
    row->addWidget(headline);
    row->addStretch(1);
    return row;
}

std::string pullRequestState(PullRequest::State state)
{
    switch (state) {
    case PullRequest::State::draft: return "Draft";
    case PullRequest::State::open: return "Open";
    case PullRequest::State::merged: return "Merged";
    case PullRequest::State::closed: return "Closed";
    }
    return "Open";
}

} // namespace DecisionParts

TaskDecisionCards::TaskDecisionCards(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskDecisionCards"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(14);
    TaskCardsSupport::followTask(m_state, m_taskID, this, TaskCardsSupport::coalesced(this, [this] { refresh(); }));
    refresh();
}

void TaskDecisionCards::setWaiting(std::optional<Wire::Activity> waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = std::move(waiting);
    refresh();
}

QWidget* TaskDecisionCards::cardWidget(DecisionCard which) const
{
    return std::ranges::find(m_shown, which) != m_shown.end() ? m_frames.at(which) : nullptr;
}

void TaskDecisionCards::refresh()
{
    const ZezuzozTask* task = m_state.task(m_taskID);
    setVisible(task != nullptr);
    const std::optional<WaitingAgent> waiting
        = m_waiting ? std::optional(WaitingAgent{.asksPermission = m_waiting->permission().has_value()}) : std::nullopt;
    m_shown = task ? decisionCards(*task, waiting) : std::vector<DecisionCard>{};
    // A new activity starts its card afresh.
    if (m_frames.contains(DecisionCard::waitingAgent) && (!m_waiting || m_waitingAt != m_waiting->at)) {
        delete m_frames[DecisionCard::waitingAgent];
        m_frames.erase(DecisionCard::waitingAgent);
        m_contents.erase(DecisionCard::waitingAgent);
    }
    for (const DecisionCard which : DecisionParts::allDecisionCards) {
        if (std::ranges::find(m_shown, which) != m_shown.end())
            card(which, *task)->show();
        else if (m_frames.contains(which))
            m_frames[which]->hide();
    }
}

QWidget* TaskDecisionCards::card(DecisionCard which, const ZezuzozTask& task)
{
    if (!m_frames.contains(which)) {
        const auto position = std::ranges::count_if(m_frames, [&](const auto& made) { return made.first < which; });
        QWidget* frame = makeCard(which, task);
        frame->setObjectName(QStringLiteral("card.") + DecisionParts::identity(which));
        m_frames[which] = frame;
        m_stack->insertWidget(int(position), frame);
    }
    if (m_contents.contains(which))
        fillCard(which, m_contents[which], task);
    return m_frames[which];
}

QWidget* TaskDecisionCards::makeCard(DecisionCard which, const ZezuzozTask& task)
{
    if (which == DecisionCard::waitingAgent) {
        m_waitingAt = m_waiting->at;
        return waitingCard(task);
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_contents[which] = content;
    return new TaskCardsSupport::CardFrame(content, this);
}

void TaskDecisionCards::fillCard(DecisionCard which, QWidget* content, const ZezuzozTask& task)
{
    using namespace DecisionParts;
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    TaskCardsSupport::clearLayout(column);
    const auto requestButton = [&] {
        auto* request = new SecondaryButton(tr("Request changes"), content);
        request->setObjectName(QStringLiteral("requestChanges"));
        connect(request, &QAbstractButton::clicked, this, &TaskDecisionCards::requestChanges);
        return request;
    };
    switch (which) {
    case DecisionCard::planApproval: {
        column->addWidget(new SectionLabel(tr("Plan to approve"), content));
        column->addWidget(text(std::to_string(task.approvals.size()) + " of " + std::to_string(task.approvalsNeeded) + " approvals",
                               Theme::textMuted, Theme::font(12), content));
        QHBoxLayout* buttons = line(8);
        auto* approve = new PrimaryButton(tr("Approve plan"), std::nullopt, content);
        approve->setObjectName(QStringLiteral("approvePlan"));
        connect(approve, &QAbstractButton::clicked, this, [this] { m_state.approvePlan(m_taskID, false); });
        buttons->addWidget(approve);
        buttons->addWidget(requestButton());
        buttons->addStretch(1);
        column->addLayout(buttons);
        return;
    }
    case DecisionCard::backlog: {
        column->addWidget(new SectionLabel(tr("In the backlog"), content));
        QHBoxLayout* buttons = line(8);
        auto* start = new PrimaryButton(tr("Start now"), std::nullopt, content);
        start->setObjectName(QStringLiteral("startNow"));
        connect(start, &QAbstractButton::clicked, this, [this] { m_state.startNow(m_taskID); });
        buttons->addWidget(start);
        buttons->addWidget(requestButton());
        buttons->addStretch(1);
        column->addLayout(buttons);
        return;
    }
    case DecisionCard::readyToMerge: {
        QHBoxLayout* heading = line(8);
        heading->addWidget(new SectionLabel(tr("Ready to merge?"), content));
        heading->addStretch(1);
        heading->addWidget(new ProofMeter(task.proven(), int(task.doneWhen.size()), content));
        column->addLayout(heading);
        if (task.pr)
            column->addLayout(checksRow(*task.pr, content));
        QHBoxLayout* buttons = line(8);
        buttons->addWidget(requestButton());
        buttons->addStretch(1);
        column->addLayout(buttons);
        return;
    }
    case DecisionCard::pullRequest: {
        const PullRequest& pr = *task.pr;
        column->addWidget(new SectionLabel(tr("Pull request"), content));
        QHBoxLayout* heading = line(8);
        heading->addWidget(text("#" + std::to_string(pr.number), Theme::accent, Theme::font(13, QFont::DemiBold), content));
        heading->addWidget(text(pullRequestState(pr.state), Theme::textMuted, Theme::font(12), content));
        if (pr.branch)
            heading->addWidget(text(*pr.branch, Theme::textMuted, Theme::font(11.5), content));
        heading->addStretch(1);
        column->addLayout(heading);
        column->addLayout(checksRow(pr, content));
        return;
    }
    case DecisionCard::waitingAgent: return;
    }
}

QWidget* TaskDecisionCards::waitingCard(const ZezuzozTask& task)
{
    using namespace DecisionParts;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const std::string role = task.worker ? task.worker->role : std::string("agent");
    column->addWidget(text("The " + role + " is waiting on you", Theme::State::awaitingApproval, Theme::font(13, QFont::DemiBold), content));
    if (const auto prompt = m_waiting->permission()) {
        auto* summary = text(prompt->summary, Theme::text, Theme::font(12.5), content);
        summary->setObjectName(QStringLiteral("waiting.prompt"));
        summary->fitWrapped(320);
        column->addWidget(summary);
    }
    if (m_waiting->message) {
        auto* message = text(*m_waiting->message, Theme::textMuted, Theme::font(12), content);
        message->setObjectName(QStringLiteral("waiting.message"));
        message->fitWrapped(320);
        column->addWidget(message);
    }
    QHBoxLayout* buttons = line(8);
    auto* open = new SecondaryButton(tr("Open session"), content);
    open->setObjectName(QStringLiteral("openSession"));
    connect(open, &QAbstractButton::clicked, this, &TaskDecisionCards::openSession);
    buttons->addWidget(open);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return new TaskCardsSupport::CardFrame(content, this);
}
