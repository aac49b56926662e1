#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/TaskParts/ReviewActions.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskIDHover.h>
#include <TarvoZezuzoz/Views/TaskParts/CountdownMergeButton.h>
#include <TarvoZezuzoz/Views/TaskParts/MergeGateRows.h>
#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int actionsColumnSpacing = 12;
constexpr int actionsGateSpacing = 7;
constexpr int actionsSignOffSpacing = 8;
constexpr int actionsButtonSpacing = 8;
constexpr double actionsFontSize = 12;
constexpr int mergingBannerHeight = 32;
constexpr double mergingBannerCorner = 8;

QString gateText(const std::string& text)
{
    return QString::fromStdString(text);
}

Symbol gateSymbolNamed(const std::string& name)
{
    return Icons::find(name).value_or(Icons::symbols.front());
}

// A rounded fill of the merged colour behind the merging banner.
class MergingBanner final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::State::merged.in(*this);
        fill.setAlphaF(0.10f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), mergingBannerCorner, mergingBannerCorner);
        painter.fillPath(shape, fill);
    }
};

// A task id of the merge forecast, underlined in the caution colour, that opens that task.
class OverlapLinkButton final : public QAbstractButton {
public:
    OverlapLinkButton(const QString& title, QFont font, QWidget* parent) : QAbstractButton(parent)
    {
        font.setUnderline(true);
        setFont(font);
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::State::awaitingApproval.in(*this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

PrimaryButton* gatePrimaryButton(const PrimaryButtonForm& form, QWidget* parent)
{
    auto* button = new PrimaryButton(gateText(form.title), gateSymbolNamed(form.symbol), Theme::approve, parent);
    button->setObjectName(QStringLiteral("gate.primary"));
    button->setEnabled(form.enabled);
    button->setBusy(form.busy);
    if (!form.busyTitle.empty())
        button->setBusyTitle(gateText(form.busyTitle));
    button->setToolTip(gateText(form.help));
    return button;
}

RequestChangesButton* gateRequestChanges(bool enabled, QWidget* parent)
{
    auto* button = new RequestChangesButton(parent);
    button->setObjectName(QStringLiteral("gate.requestChanges"));
    button->setEnabled(enabled);
    return button;
}

} // namespace

ReviewActions::ReviewActions(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_column(bareColumn(this, 0))
{
    setObjectName(QStringLiteral("reviewActions"));
    // The change stream tells every task update, the factory's as well as the sample's.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &ReviewActions::scheduleRefresh);
    connect(&m_state, &AppState::inFlightChanged, this, &ReviewActions::scheduleRefresh);
    for (const auto signal : {&TaskOperations::autoMergeChanged, &TaskOperations::riskChanged})
        connect(&m_state.operations(), signal, this, &ReviewActions::scheduleRefresh);
    // The hold, the policy in force and who "you" are come from the factory while signed in.
    for (const auto signal : {&ZezuzozRecords::reposChanged, &ZezuzozRecords::policyChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged})
        connect(&m_state.factory(), signal, this, &ReviewActions::scheduleRefresh);
    refresh();
}

void ReviewActions::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void ReviewActions::flush()
{
    m_refreshCall.flush();
}

void ReviewActions::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task) {
        m_shown.reset();
        delete m_content;
        m_content = nullptr;
        hide();
        return;
    }
    MergeGateContext context = mergeGateContext(m_state, *task);
    if (!m_shown || !(*m_shown == context))
        rebuild(context);
    m_shown = std::move(context);
    show();
}

std::optional<ReviewActionForm> ReviewActions::actionForm() const
{
    if (!m_shown)
        return std::nullopt;
    return reviewActionForm(*m_shown);
}

CountdownMergeButton* ReviewActions::countdownButton() const
{
    return m_content ? m_content->findChild<CountdownMergeButton*>() : nullptr;
}

void ReviewActions::rebuild(const MergeGateContext& context)
{
    delete m_content;
    m_content = new QWidget(this);
    auto* layout = bareColumn(m_content, actionsColumnSpacing);
    layout->addWidget(gateBlock(context));
    if (showsSignOffs(context))
        layout->addWidget(signOffBlock(context));
    if (const auto hold = shownHold(context))
        layout->addWidget(new MergeHoldNotice(*hold, m_state, m_content));
    layout->addWidget(actionArea(context));
    if (QWidget* status = statusArea(context))
        layout->addWidget(status);
    m_column->addWidget(m_content);
    if (const auto countdown = mergeCountdown(context); countdown && !shownHold(context))
        scheduleStatusMoment(m_content, *countdown);
}

QWidget* ReviewActions::gateBlock(const MergeGateContext& context)
{
    auto* block = new QWidget(m_content);
    block->setObjectName(QStringLiteral("gate.block"));
    auto* layout = bareColumn(block, actionsGateSpacing);
    for (const GateRow& gateRow : gateRows(context))
        layout->addWidget(new GateRowView(gateRow, block));
    layout->addWidget(mergeRowView(context));
    return block;
}

QWidget* ReviewActions::mergeRowView(const MergeGateContext& context)
{
    const MergeRowForm form = mergeRow(context.task);
    if (form.kind != MergeRowForm::Kind::overlaps) {
        auto* view = new GateRowView(form.row, m_content);
        view->setToolTip(gateText(form.tooltip));
        return view;
    }
    auto* view = new QWidget(m_content);
    view->setObjectName(QStringLiteral("gate.row.Merge"));
    auto* layout = bareRow(view, actionsGateSpacing);
    const QFont font = Theme::font(actionsFontSize);
    layout->addWidget(new SymbolView(gateSymbolNamed("exclamationmark.circle.fill"), Theme::State::awaitingApproval, 11.5, view));
    layout->addWidget(new ThemedLabel(QStringLiteral("Merge"), Theme::text, font, view));
    layout->addStretch(1);
    layout->addWidget(new ThemedLabel(QStringLiteral("Overlaps"), Theme::State::awaitingApproval, font, view));
    for (const OverlapLink& link : form.links) {
        auto* button = new OverlapLinkButton(gateText(link.label), font, view);
        button->setObjectName(QStringLiteral("gate.overlap"));
        const auto& overlaps = context.task.mergeForecast->overlaps;
        const auto overlap = std::ranges::find_if(overlaps, [&](const MergeForecast::Overlap& entry) { return entry.task == link.task; });
        TaskIDHover::attach(button, m_state, link.task, overlap != overlaps.end() ? overlap->files : std::vector<std::string>{});
        connect(button, &QAbstractButton::clicked, this, [this, id = link.task] { openOverlap(id); });
        layout->addWidget(button);
    }
    if (form.more) {
        auto* more = new ThemedLabel(gateText(*form.more), Theme::State::awaitingApproval, font, view);
        more->setObjectName(QStringLiteral("gate.overlap.more"));
        layout->addWidget(more);
    }
    return view;
}

QWidget* ReviewActions::signOffBlock(const MergeGateContext& context)
{
    auto* block = new QWidget(m_content);
    block->setObjectName(QStringLiteral("gate.signOffs"));
    auto* layout = bareColumn(block, actionsSignOffSpacing);
    for (const Agent& person : context.task.reviews) {
        auto* row = new SignOffRow(person, QStringLiteral("approved the changes"), context.me, block);
        row->setObjectName(QStringLiteral("gate.signOff"));
        layout->addWidget(row);
    }
    if (const auto pending = pendingSignOff(context)) {
        auto* row = new PendingSignOffRow(gateText(pending->text), pending->highlighted, block);
        row->setObjectName(QStringLiteral("gate.pending"));
        layout->addWidget(row);
    }
    return block;
}

QWidget* ReviewActions::actionArea(const MergeGateContext& context)
{
    switch (reviewActionForm(context)) {
    case ReviewActionForm::countdown:
        return countdownArea(context);
    case ReviewActionForm::merging:
        return mergingBanner(context);
    case ReviewActionForm::mergeFailed:
        return mergeFailedBlock(context);
    case ReviewActionForm::decision:
        break;
    }
    return decisionBlock(context);
}

QWidget* ReviewActions::countdownArea(const MergeGateContext& context)
{
    const int number = context.task.pr ? context.task.pr->number : 0;
    auto* button = new CountdownMergeButton(m_state.clock(), number, *mergeCountdown(context), context.task.mergeFrom, m_content);
    button->setHolding(context.holdInFlight);
    connect(button, &CountdownMergeButton::hold, this, [this] { m_state.operations().holdMerge(m_taskID); });
    connect(button, &CountdownMergeButton::mergeNow, this, [this] { m_state.operations().merge(m_taskID, false); });
    return button;
}

QWidget* ReviewActions::mergingBanner(const MergeGateContext& context)
{
    auto* banner = new MergingBanner(m_content);
    banner->setObjectName(QStringLiteral("gate.merging"));
    banner->setFixedHeight(mergingBannerHeight);
    auto* layout = bareRow(banner, 8);
    const int number = context.task.pr ? context.task.pr->number : 0;
    auto* text = new ThemedLabel(QStringLiteral("Zezuzoz is merging #%1…").arg(number), Theme::State::merged,
                                 Theme::font(12.5, QFont::Medium), banner);
    text->setObjectName(QStringLiteral("gate.merging.text"));
    layout->addStretch(1);
    layout->addWidget(new Spinner(14, banner));
    layout->addWidget(text);
    layout->addStretch(1);
    return banner;
}

QWidget* ReviewActions::mergeFailedBlock(const MergeGateContext& context)
{
    auto* block = new QWidget(m_content);
    block->setObjectName(QStringLiteral("gate.mergeFailed"));
    auto* layout = bareColumn(block, actionsColumnSpacing);
    auto* explanationRow = new QHBoxLayout;
    explanationRow->setSpacing(6);
    explanationRow->addWidget(new SymbolView("arrow.triangle.merge"_symbol, Theme::State::cancelled, actionsFontSize, block),
                              0, Qt::AlignTop);
    auto* explanation = ThemedLabel::wrapped(gateText(context.task.hand->explanation), Theme::text, Theme::font(actionsFontSize), block, QStringLiteral("gate.mergeFailed.text"));
    explanationRow->addWidget(explanation, 1);
    layout->addLayout(explanationRow);

    auto* sendBack = new PrimaryButton(QStringLiteral("Send back to fix"), "arrow.uturn.backward"_symbol, Theme::approve, block);
    sendBack->setObjectName(QStringLiteral("gate.sendBack"));
    connect(sendBack, &QAbstractButton::clicked, this, [this] { resolveWith(HandRaise::Option::Effect::sendsBack); });
    auto* retry = new SecondaryButton(QStringLiteral("Retry merge"), SecondaryButton::Form::decision, block);
    retry->setObjectName(QStringLiteral("gate.retryMerge"));
    connect(retry, &QAbstractButton::clicked, this, [this] { resolveWith(HandRaise::Option::Effect::retriesMerge); });
    auto* changes = gateRequestChanges(true, block);
    connect(changes, &QAbstractButton::clicked, this, &ReviewActions::requestChanges);
    layout->addWidget(new DecisionButtons({sendBack, retry, changes}, block));
    return block;
}

QWidget* ReviewActions::decisionBlock(const MergeGateContext& context)
{
    auto* block = new QWidget(m_content);
    block->setObjectName(QStringLiteral("gate.decision"));
    auto* layout = bareColumn(block, actionsColumnSpacing);
    const PrimaryButtonForm form = primaryButton(context);
    PrimaryButton* primary = gatePrimaryButton(form, block);
    connect(primary, &QAbstractButton::clicked, this, [this, kind = form.kind] {
        if (kind == PrimaryButtonForm::Kind::merge)
            m_state.operations().merge(m_taskID, false);
        else if (kind == PrimaryButtonForm::Kind::approveChanges)
            m_state.operations().approveChanges(m_taskID);
    });
    auto* changes = gateRequestChanges(requestChangesEnabled(context), block);
    connect(changes, &QAbstractButton::clicked, this, &ReviewActions::requestChanges);
    layout->addWidget(new DecisionButtons({primary, changes}, block));
    if (showsRequestReview(context)) {
        auto* again = new SecondaryButton(QStringLiteral("Request review…"), block);
        again->setObjectName(QStringLiteral("gate.requestReview"));
        again->setEnabled(requestReviewEnabled(context));
        again->setToolTip(QStringLiteral("Run the review agent again, looking first at what you ask"));
        connect(again, &QAbstractButton::clicked, this, &ReviewActions::openRequestReview);
        auto* againRow = bareRow(nullptr, actionsButtonSpacing);
        againRow->addWidget(again);
        againRow->addStretch(1);
        layout->addLayout(againRow);
    }
    return block;
}

QWidget* ReviewActions::statusArea(const MergeGateContext& context)
{
    const auto line = ::statusArea(context, m_state.clock().wallNow());
    return line ? new StatusRowView(*line, m_content) : nullptr;
}

void ReviewActions::scheduleStatusMoment(QWidget* content, Clock::Wall::time_point mergeAt)
{
    const auto now = m_state.clock().wallNow();
    const auto next = nextCountdownMoment(mergeAt, now);
    if (!next)
        return;
    const auto delay = std::max(std::chrono::ceil<std::chrono::milliseconds>(*next - now), std::chrono::milliseconds(0));
    m_state.clock().after(delay, content, [this, content, mergeAt] {
        if (auto* status = content->findChild<StatusRowView*>())
            status->setLine(StatusLine{"bolt.fill", countdownLine(mergeAt, m_state.clock().wallNow()), GateTone::merged});
        scheduleStatusMoment(content, mergeAt);
    });
}

void ReviewActions::openOverlap(const std::string& id)
{
    if (m_state.navigation().focusedTask())
        m_state.openFocus(id);
    else
        m_state.openTask(id);
}

void ReviewActions::resolveWith(HandRaise::Option::Effect effect)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    m_state.operations().resolveHand(m_taskID, handOption(*task, effect), "");
}

RequestReviewSheet* ReviewActions::openRequestReview()
{
    if (!m_sheet) {
        // The sheet belongs to the window and may outlive this area, which an update of the task
        // can take away: it reaches the state, not the area, when the person sends.
        QPointer<AppState> state(&m_state);
        m_sheet = new RequestReviewSheet(
            m_taskID, [state, id = m_taskID](const std::string& focus) { return state && state->operations().requestReview(id, focus); }, window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        WindowSheet::present(*m_sheet, *window());
    }
    return m_sheet;
}
