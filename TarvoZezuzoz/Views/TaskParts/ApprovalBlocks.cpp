#include "ApprovalBlocks.h"

#include <TarvoZezuzoz/Components/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskComposerBlocks.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int approvalSpacing = 12;

QString approvalText(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemedLabel* approvalWrapped(const QString& text, ThemeColor color, const QFont& font, QWidget* parent)
{
    auto* label = new ThemedLabel(text, color, font, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QWidget* approvalSignOffRow(const Agent& person, const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("approvalSignOff"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new AgentAvatar(person, 18, false, false, row));
    layout->addWidget(new ThemedLabel(QString::fromStdString(person.name), Theme::text, Theme::font(12.5, QFont::Medium), row));
    layout->addWidget(new ThemedLabel(text, Theme::textMuted, Theme::font(12), row));
    layout->addStretch(1);
    return row;
}

QWidget* approvalPendingRow(const QString& text, bool highlight, QWidget* parent)
{
    auto* label = new ThemedLabel(text, highlight ? Theme::State::planning : Theme::textMuted,
                                  Theme::font(12.5, highlight ? QFont::DemiBold : QFont::Normal), parent);
    label->setObjectName(QStringLiteral("approvalPending"));
    return label;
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
    m_suggested = approvalWrapped(approvalText(suggested), Theme::text, Theme::font(13, QFont::DemiBold), this);
    m_suggested->setObjectName(QStringLiteral("suggestedTitle"));
    texts->addWidget(m_suggested);
    m_current = approvalWrapped(approvalText(task.title), Theme::textFaint, Theme::font(12), this);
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
    restyle();
}

void SuggestedTitleRow::setKeep(bool keep)
{
    if (keep == m_keep)
        return;
    m_keep = keep;
    m_box->setChecked(keep);
    restyle();
    emit keepChanged(keep);
}

void SuggestedTitleRow::restyle()
{
    const auto strike = [](ThemedLabel& label, bool struck) {
        QFont font = label.font();
        font.setStrikeOut(struck);
        label.setFont(font);
        label.setColor(struck ? Theme::textFaint : Theme::text);
    };
    strike(*m_suggested, m_keep);
    strike(*m_current, !m_keep);
}

void SuggestedTitleRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, Theme::fill.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
}

PlanDecisionCard::PlanDecisionCard(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&m_state, &AppState::tasksChanged, this, &PlanDecisionCard::scheduleRefresh);
    connect(&m_state, &AppState::inFlightChanged, this, &PlanDecisionCard::scheduleRefresh);
    connect(&m_state, &AppState::clientChanged, this, &PlanDecisionCard::scheduleRefresh);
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
    m_state.approvePlan(m_taskID, m_keepTitle);
}

bool PlanDecisionCard::inFlight() const
{
    return m_state.isInFlight(m_taskID, AppState::InFlight::Kind::approvePlan);
}

void PlanDecisionCard::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void PlanDecisionCard::refresh()
{
    const ZezuzozTask* task = m_state.task(m_taskID);
    if (!task) {
        if (!isHidden()) {
            hide();
            m_hiddenAsUnknown = true;
        }
        return;
    }
    if (m_hiddenAsUnknown) {
        m_hiddenAsUnknown = false;
        show();
    }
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
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("planDecisionButtons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, extraSpaceAbove, 0, 0);
    row->setSpacing(8);
    auto* approveButton = new PrimaryButton(busy ? QStringLiteral("Approving…") : title, icon, buttons);
    approveButton->setObjectName(QStringLiteral("approvePlan"));
    connect(approveButton, &QAbstractButton::clicked, this, [this] {
        if (!inFlight())
            approve();
    });
    row->addWidget(approveButton);
    auto* changes = new SecondaryButton(QStringLiteral("Request changes"), buttons);
    changes->setObjectName(QStringLiteral("requestChanges"));
    changes->setEnabled(!busy);
    connect(changes, &QAbstractButton::clicked, this, &PlanDecisionCard::requestChanges);
    row->addWidget(changes);
    row->addStretch(1);
    return buttons;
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
    const std::optional<RiskAssessment> risk = state().risk(task);
    const ApprovalRules::Approvals shown =
        ApprovalRules::approvals(task, state().me(), risk ? std::optional(risk->approvals) : std::nullopt);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(new SectionLabel(QStringLiteral("Approvals"), content));
    auto* count = new ThemedLabel(approvalText(ApprovalRules::countText(shown.done, shown.needed)), Theme::textMuted,
                                  Theme::font(11.5, QFont::Medium), content);
    count->setObjectName(QStringLiteral("approvalCount"));
    header->addWidget(count);
    header->addStretch(1);
    column.addLayout(header);

    for (const Agent& person : task.approvals)
        column.addWidget(approvalSignOffRow(person, approvalText(ApprovalRules::signOffText(task)), content));
    if (shown.pending)
        column.addWidget(approvalPendingRow(approvalText(*shown.pending), shown.pendingHighlighted, content));
    if (shown.offersDecision()) {
        if (task.suggestedTitle)
            column.addWidget(suggestedTitleRow(task));
        column.addWidget(decisionButtons(QStringLiteral("Approve plan"), "checkmark"_symbol, 2));
    }
    auto* backlog = new SecondaryButton(QStringLiteral("Send to backlog"), content);
    backlog->setObjectName(QStringLiteral("sendToBacklog"));
    backlog->setEnabled(!inFlight());
    connect(backlog, &QAbstractButton::clicked, this, [this] { state().sendToBacklog(taskID()); });
    column.addWidget(backlog, 0, Qt::AlignLeft);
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
    auto* title = approvalWrapped(approvalText(ApprovalRules::backlogTitle()), Theme::text,
                                  Theme::font(13, QFont::DemiBold), content);
    title->setObjectName(QStringLiteral("backlogTitle"));
    texts->addWidget(title);
    auto* detail = approvalWrapped(approvalText(ApprovalRules::backlogDetail(task)), Theme::textMuted, Theme::font(12), content);
    detail->setObjectName(QStringLiteral("backlogDetail"));
    texts->addWidget(detail);
    header->addLayout(texts, 1);
    column.addLayout(header);

    if (ApprovalRules::hasPlan(task)) {
        if (task.suggestedTitle)
            column.addWidget(suggestedTitleRow(task));
        column.addWidget(decisionButtons(QStringLiteral("Approve & build"), "hammer"_symbol, 0));
    }
    auto* planning = new SecondaryButton(QStringLiteral("Send to planning"), content);
    planning->setObjectName(QStringLiteral("sendToPlanning"));
    planning->setEnabled(!inFlight());
    connect(planning, &QAbstractButton::clicked, this, [this] { state().plan(taskID()); });
    column.addWidget(planning, 0, Qt::AlignLeft);
}
