#include "ApprovalBlocks.h"

#include "TaskButtons.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerBlocks.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/InFlight.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QCheckBox>
#include <QEvent>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int approvalSpacing = 12;

QString approvalText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A colour a fraction `t` of the way from one pair to the other, in each scheme.
ThemeColor approvalBlend(const ThemeColor& from, const ThemeColor& to, double t)
{
    // The ends are the pairs themselves, so a finished change lands exactly on its colour.
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const auto mix = [t](const Rgba& a, const Rgba& b) {
        return Rgba{a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
                    a.alpha + (b.alpha - a.alpha) * t};
    };
    return {mix(from.light, to.light), mix(from.dark, to.dark)};
}

SecondaryButton* approvalSecondary(const QString& title, bool enabled, QWidget* parent)
{
    auto* button = new SecondaryButton(title, SecondaryButton::Form::decision, parent);
    button->setEnabled(enabled);
    return button;
}

} // namespace

SuggestedTitleRow::SuggestedTitleRow(const ZezuzozTask& task, const std::string& suggested, bool keep, QWidget* parent)
    : QWidget(parent), m_keep(keep)
{
    setObjectName(QStringLiteral("suggestedTitleRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(new SymbolView("character.cursor.ibeam"_symbol, Theme::textMuted, 11, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    texts->addWidget(new ThemedLabel(QStringLiteral("Renames to"), Theme::textMuted, Theme::font(11, QFont::Medium), this));
    m_suggested = ThemedLabel::wrapped(approvalText(suggested), Theme::text, Theme::font(13, QFont::DemiBold), this);
    m_suggested->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_suggested->setObjectName(QStringLiteral("suggestedTitle"));
    texts->addWidget(m_suggested);
    m_current = ThemedLabel::wrapped(approvalText(task.title), Theme::textFaint, Theme::font(12), this);
    m_current->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_current->setObjectName(QStringLiteral("currentTitle"));
    texts->addWidget(m_current);
    row->addLayout(texts, 1);
    column->addLayout(row);
    m_box = new QCheckBox(QStringLiteral("Keep current title"), this);
    m_box->setObjectName(QStringLiteral("keepCurrentTitle"));
    m_box->setFont(Theme::font(12));
    m_box->setChecked(keep);
    auto* boxRow = new QHBoxLayout();
    boxRow->setContentsMargins(19, 0, 0, 0);
    boxRow->addWidget(m_box);
    boxRow->addStretch(1);
    column->addLayout(boxRow);
    connect(m_box, &QCheckBox::toggled, this, &SuggestedTitleRow::setKeep);
    m_fade = new QVariantAnimation(this);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { paintInks(value.toDouble()); });
    colourBox();
    strikeTitles();
    paintInks(1.0);
}

void SuggestedTitleRow::setKeep(bool keep)
{
    if (keep == m_keep)
        return;
    m_keep = keep;
    m_box->setChecked(keep);
    strikeTitles();
    crossFade();
    emit keepChanged(keep);
}

void SuggestedTitleRow::strikeTitles()
{
    const auto strike = [](ThemedLabel& label, bool struck) {
        QFont font = label.font();
        font.setStrikeOut(struck);
        label.setFont(font);
    };
    strike(*m_suggested, m_keep);
    strike(*m_current, !m_keep);
}

void SuggestedTitleRow::crossFade()
{
    // The inks cross over from where they stand now to where this choice puts them.
    const double reached = m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toDouble() : 1.0;
    m_fade->stop();
    m_fade->setDuration(Motion::shared().duration(fadeMilliseconds));
    if (m_fade->duration() == 0) {
        paintInks(1.0);
        return;
    }
    m_fade->setStartValue(1.0 - reached);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void SuggestedTitleRow::paintInks(double progress)
{
    // `progress` runs from the old look (0) to the new one (1).
    const double kept = m_keep ? progress : 1.0 - progress;
    m_suggested->setColor(approvalBlend(Theme::text, Theme::textFaint, kept));
    m_current->setColor(approvalBlend(Theme::textFaint, Theme::text, kept));
}

void SuggestedTitleRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourBox();
}

void SuggestedTitleRow::colourBox()
{
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::WindowText, Theme::textMuted.in(*this));
    m_box->setPalette(palette);
}

void SuggestedTitleRow::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 8, Theme::fill, Theme::stroke);
}

PlanDecisionCard::PlanDecisionCard(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &PlanDecisionCard::scheduleRefresh);
    connect(&m_state, &AppState::inFlightChanged, this, &PlanDecisionCard::scheduleRefresh);
}

void PlanDecisionCard::setKeepTitle(bool keep)
{
    if (keep == m_keepTitle)
        return;
    m_keepTitle = keep;
    scheduleRefresh();
}

void PlanDecisionCard::approve()
{
    m_state.operations().approvePlan(m_taskID, m_keepTitle);
}

bool PlanDecisionCard::inFlight() const
{
    return m_state.isInFlight(m_taskID, InFlight::Kind::approvePlan);
}

void PlanDecisionCard::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void PlanDecisionCard::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task) {
        // Hidden explicitly, so that a host's layout does not show it either.
        if (!m_hiddenAsUnknown) {
            m_hiddenAsUnknown = true;
            hide();
        }
        return;
    }
    if (m_hiddenAsUnknown) {
        m_hiddenAsUnknown = false;
        show();
    }
    const std::optional<RiskAssessment> risk = m_state.operations().risk(*task);
    Shown shown{*task, m_state.taskSource().me(), risk ? std::optional(risk->approvals) : std::nullopt, inFlight(),
        m_keepTitle};
    if (m_content && m_shown == shown)
        return;
    m_shown = std::move(shown);
    delete m_content;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(approvalSpacing);
    build(*column, *task);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content);
}

QWidget* PlanDecisionCard::suggestedTitleRow(const ZezuzozTask& task)
{
    auto* row = new SuggestedTitleRow(task, *task.suggestedTitle, m_keepTitle, this);
    connect(row, &SuggestedTitleRow::keepChanged, this, [this](bool keep) { m_keepTitle = keep; });
    return row;
}

QWidget* PlanDecisionCard::decisionButtons(const QString& title, Symbol icon, int extraSpaceAbove)
{
    const bool busy = inFlight();
    auto* approveButton = new PrimaryButton(title, icon, Theme::approve);
    approveButton->setObjectName(QStringLiteral("approvePlan"));
    approveButton->setBusyTitle(QStringLiteral("Approving…"));
    approveButton->setBusy(busy);
    connect(approveButton, &QAbstractButton::clicked, this, [this] {
        if (!inFlight())
            approve();
    });
    auto* changes = new RequestChangesButton();
    changes->setObjectName(QStringLiteral("requestChanges"));
    changes->setEnabled(!busy);
    connect(changes, &QAbstractButton::clicked, this, &PlanDecisionCard::requestChanges);
    auto* group = new DecisionButtons({approveButton, changes});
    group->setObjectName(QStringLiteral("planDecisionButtons"));
    if (extraSpaceAbove == 0)
        return group;
    auto* spaced = new QWidget(this);
    auto* column = new QVBoxLayout(spaced);
    column->setContentsMargins(0, extraSpaceAbove, 0, 0);
    column->addWidget(group);
    return spaced;
}

ApprovalBlock::ApprovalBlock(AppState& state, std::string taskID, QWidget* parent)
    : PlanDecisionCard(state, std::move(taskID), parent)
{
    setObjectName(QStringLiteral("approvalBlock"));
    refresh();
}

void ApprovalBlock::build(QVBoxLayout& column, const ZezuzozTask& task)
{
    QWidget* content = column.parentWidget();
    const std::optional<RiskAssessment> risk = state().operations().risk(task);
    const ApprovalRules::Approvals shown =
        ApprovalRules::approvals(task, state().taskSource().me(), risk ? std::optional(risk->approvals) : std::nullopt);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(new SectionLabel(QStringLiteral("Approvals"), content));
    auto* count = new ThemedLabel(approvalText(ApprovalRules::countText(shown.done, shown.needed)), Theme::textMuted,
                                  Theme::font(11.5, QFont::Medium), content);
    count->setObjectName(QStringLiteral("approvalCount"));
    header->addWidget(count);
    header->addStretch(1);
    header->addWidget(new SignOffMeter(shown.done, shown.needed, content));
    column.addLayout(header);

    const Agent me = state().taskSource().me();
    for (const Agent& person : task.approvals)
        column.addWidget(new SignOffRow(person, approvalText(ApprovalRules::signOffText(task)), me, content));
    if (shown.pending) {
        auto* pending = new PendingSignOffRow(approvalText(*shown.pending), shown.pendingHighlighted, content);
        pending->setObjectName(QStringLiteral("approvalPending"));
        column.addWidget(pending);
    }
    if (shown.offersDecision()) {
        if (task.suggestedTitle)
            column.addWidget(suggestedTitleRow(task));
        column.addWidget(decisionButtons(QStringLiteral("Approve plan"), "checkmark"_symbol, 2));
    }
    auto* backlog = approvalSecondary(QStringLiteral("Send to backlog"), !inFlight(), content);
    backlog->setObjectName(QStringLiteral("sendToBacklog"));
    connect(backlog, &QAbstractButton::clicked, this, [this] { state().operations().sendToBacklog(taskID()); });
    column.addWidget(backlog);
}

BacklogBlock::BacklogBlock(AppState& state, std::string taskID, QWidget* parent)
    : PlanDecisionCard(state, std::move(taskID), parent)
{
    setObjectName(QStringLiteral("backlogBlock"));
    refresh();
}

void BacklogBlock::build(QVBoxLayout& column, const ZezuzozTask& task)
{
    QWidget* content = column.parentWidget();
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(new SymbolView("tray.full"_symbol, Theme::State::backlog, 12, content), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* title = ThemedLabel::wrapped(approvalText(ApprovalRules::backlogTitle()), Theme::text, Theme::font(13, QFont::DemiBold), content);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title->setObjectName(QStringLiteral("backlogTitle"));
    texts->addWidget(title);
    auto* detail = ThemedLabel::wrapped(approvalText(ApprovalRules::backlogDetail(task)), Theme::textMuted, Theme::font(12), content);
    detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    detail->setObjectName(QStringLiteral("backlogDetail"));
    texts->addWidget(detail);
    header->addLayout(texts, 1);
    column.addLayout(header);

    if (ApprovalRules::hasPlan(task)) {
        if (task.suggestedTitle)
            column.addWidget(suggestedTitleRow(task));
        column.addWidget(decisionButtons(QStringLiteral("Approve & build"), "hammer"_symbol, 0));
    }
    auto* planning = approvalSecondary(QStringLiteral("Send to planning"), !inFlight(), content);
    planning->setObjectName(QStringLiteral("sendToPlanning"));
    connect(planning, &QAbstractButton::clicked, this, [this] { state().operations().plan(taskID()); });
    column.addWidget(planning);
}
