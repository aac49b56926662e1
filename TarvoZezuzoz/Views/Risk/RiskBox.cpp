#include "RiskBox.h"

#include "BudgetMeter.h"
#include "PlainControl.h"
#include "RiskBadge.h"
#include "RiskFactorRow.h"
#include "RiskPolicyPopover.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString riskText(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemeColor riskFaded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

} // namespace

RiskBox::RiskBox(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_stack(bareColumn(this, 10))
{
    setObjectName(QStringLiteral("RiskBox"));
    m_stack->addWidget(header());
    m_files = new BudgetMeter(tr("Files"), this);
    m_files->setObjectName(QStringLiteral("riskBox.files"));
    m_lines = new BudgetMeter(tr("Lines"), this);
    m_lines->setObjectName(QStringLiteral("riskBox.lines"));
    m_stack->addWidget(m_files);
    m_stack->addWidget(m_lines);
    m_parts.emplace(*m_stack, m_stack->count());
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    connect(&m_state.operations(), &TaskOperations::riskChanged, this, [this] { m_later->schedule(); });
    refresh();
}

RiskBox::~RiskBox() = default;

QWidget* RiskBox::header()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("riskBox.header"));
    m_headerRow = new QHBoxLayout(row);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(8);
    m_headerRow->addWidget(new SectionLabel(tr("Risk"), row));
    m_headerRow->addStretch(1);
    auto* policy = new PlainControl(tr("Policy"), {"slider.horizontal.3"_symbol, Theme::textMuted, Theme::font(11.5), false}, row);
    policy->setObjectName(QStringLiteral("riskBox.policy"));
    connect(policy, &QAbstractButton::clicked, this, &RiskBox::openPolicy);
    m_policyControl = policy;
    m_headerRow->addWidget(policy);
    return row;
}

void RiskBox::openPolicy()
{
    if (m_policy)
        return;
    m_policy = RiskPolicyPopover::open(m_state, *m_policyControl, RiskPolicyPopover::Side::leading);
}

void RiskBox::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::optional<RiskAssessment> risk = task ? m_state.operations().risk(*task) : std::nullopt;
    if (!task || !risk)
        return;
    if (!m_badge || m_badge->level() != risk->level) {
        if (m_badge)
            KeyedWidgets::letGo(m_badge);
        m_badge = new RiskBadge(risk->level, false, this);
        m_headerRow->insertWidget(1, m_badge);
    }
    const RiskPolicy policy = m_state.policyInForce();
    m_files->bind(risk->files, policy.maxFiles, risk->estimated);
    m_lines->bind(risk->lines, policy.maxLines, risk->estimated);
    showParts(*task, *risk);
}

void RiskBox::showParts(const ZezuzozTask& task, const RiskAssessment& risk)
{
    const RiskPolicy policy = m_state.policyInForce();
    const std::optional<int> split = RiskBoxRules::splitOffer(task, risk, m_state.operations().keptWhole());
    std::vector<std::string> keys;
    if (!risk.factors.empty() || !risk.areas.empty())
        keys.push_back(m_parts->versioned("why", std::make_tuple(risk.factors, risk.areas)));
    keys.emplace_back("divider");
    keys.push_back(m_parts->versioned("requirements", RiskBoxRules::requirements(risk, policy)));
    if (risk.acceptance)
        keys.push_back(m_parts->versioned("acceptance", std::make_tuple(*risk.acceptance, task.goalName)));
    if (split)
        keys.push_back(m_parts->versioned("split", RiskBoxRules::splitSentence(task, *split, policy)));
    else
        fadeOutSplitOffer();
    m_parts->show(keys, [&](const std::string& key) -> QWidget* {
        if (key.starts_with("why"))
            return why(risk);
        if (key == "divider")
            return new Hairline(false, this);
        if (key.starts_with("requirements"))
            return requirements(risk);
        if (key.starts_with("acceptance"))
            return acceptance(task, *risk.acceptance);
        return splitOffer(task, *split);
    });
}

// A split offer taken away (kept whole, or no longer needed) fades out rather than vanishing.
void RiskBox::fadeOutSplitOffer()
{
    static const Transition splitMotion = Transition::fade(Springs::overlayIn);
    for (const std::string& key : m_parts->keys())
        if (QWidget* offer = m_parts->part(key); offer && key.starts_with("split"))
            Transitions::leave(*offer, splitMotion);
}

QWidget* RiskBox::why(const RiskAssessment& risk)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("riskBox.why"));
    QVBoxLayout* stack = bareColumn(box, 8);
    if (!risk.factors.empty()) {
        auto* heading = new ThemedLabel(tr("Why this risk"), Theme::textMuted, Theme::font(11.5), box);
        heading->setObjectName(QStringLiteral("riskBox.whyHeading"));
        stack->addWidget(heading);
        for (const RiskFactor& factor : risk.factors)
            stack->addWidget(new RiskFactorRow(factor, box));
        return box;
    }
    for (const SensitiveArea& area : risk.areas) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("riskBox.area"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new SymbolView("lock.shield"_symbol, ThemeColor::of(RiskBoxRules::look(area.level).color), 12, row), 0,
                        Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = new ThemedLabel(tr("Touches ") + riskText(area.name), Theme::text, Theme::font(12), row);
        name->setObjectName(QStringLiteral("riskBox.areaName"));
        const RiskBoxRules::AreaDetail detail = RiskBoxRules::areaDetail(area);
        auto* shown = ThemedLabel::elided(riskText(detail.text), Theme::textMuted,
                                          detail.monospaced ? Theme::monospacedFont(10.5) : Theme::font(11), row, QStringLiteral("riskBox.areaDetail"));
        shown->setProperty("monospaced", detail.monospaced);
        texts->addWidget(name);
        texts->addWidget(shown);
        line->addLayout(texts, 1);
        stack->addWidget(row);
    }
    return box;
}

QWidget* RiskBox::requirements(const RiskAssessment& risk)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("riskBox.requirements"));
    QVBoxLayout* stack = bareColumn(box, 6);
    int index = 0;
    for (const RiskBoxRules::Requirement& each : RiskBoxRules::requirements(risk, m_state.policyInForce())) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("riskBox.requirement") + QString::number(index++));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const ThemeColor tint = each.highlight ? ThemeColor::of(*each.highlight) : Theme::textMuted;
        auto* symbol = new SymbolView(Icons::find(each.symbol).value_or(Symbol{}), tint, 12, row);
        symbol->setFixedWidth(16);
        line->addWidget(symbol);
        line->addWidget(new ThemedLabel(riskText(each.label), Theme::textMuted, Theme::font(12), row));
        line->addStretch(1);
        auto* value = new ThemedLabel(riskText(each.value), each.highlight ? tint : Theme::text, Theme::font(12, QFont::Medium), row);
        value->setObjectName(QStringLiteral("riskBox.value"));
        line->addWidget(value);
        stack->addWidget(row);
    }
    return box;
}

QWidget* RiskBox::acceptance(const ZezuzozTask& task, const RiskAcceptance& accepted)
{
    auto* banner = CardFrame::tinted(9, Theme::State::merged, this);
    banner->setObjectName(QStringLiteral("riskBox.acceptance"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new AgentAvatar(accepted.acceptedBy, 18, false, false, banner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* sentence = ThemedLabel::wrapped(riskText(RiskBoxRules::acceptanceSentence(accepted, task.goalName)), riskFaded(Theme::text, 0.9),
                                          Theme::font(12), banner);
    sentence->setObjectName(QStringLiteral("riskBox.acceptanceText"));
    texts->addWidget(sentence);
    if (accepted.note) {
        auto* note = ThemedLabel::wrapped(riskText(RiskBoxRules::quotedNote(*accepted.note)), Theme::textMuted, Theme::font(11), banner);
        note->setObjectName(QStringLiteral("riskBox.acceptanceNote"));
        texts->addWidget(note);
    }
    row->addLayout(texts, 1);
    return banner;
}

QWidget* RiskBox::splitOffer(const ZezuzozTask& task, int parts)
{
    auto* banner = CardFrame::tinted(9, Theme::State::awaitingApproval, this);
    banner->setObjectName(QStringLiteral("riskBox.split"));
    auto* stack = new QVBoxLayout(banner);
    stack->setContentsMargins(10, 9, 10, 9);
    stack->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(new SymbolView("scissors"_symbol, Theme::State::awaitingApproval, 12, banner), 0, Qt::AlignTop);
    auto* sentence = ThemedLabel::wrapped(riskText(RiskBoxRules::splitSentence(task, parts, m_state.policyInForce())), riskFaded(Theme::text, 0.9),
        Theme::font(12), banner);
    sentence->setObjectName(QStringLiteral("riskBox.splitText"));
    first->addWidget(sentence, 1);
    stack->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    auto* split = new PlainControl(riskText(RiskBoxRules::splitButtonText(parts)), {std::nullopt, Theme::text, Theme::font(12, QFont::Medium), true}, banner);
    split->setObjectName(QStringLiteral("riskBox.splitButton"));
    auto* keep = new PlainControl(tr("Keep as one"), {std::nullopt, Theme::textMuted, Theme::font(12), false}, banner);
    keep->setObjectName(QStringLiteral("riskBox.keepWhole"));
    const std::string id = task.id;
    AppState& state = m_state;
    connect(split, &QAbstractButton::clicked, &state, [&state, id, parts] { state.operations().split(id, parts); });
    connect(keep, &QAbstractButton::clicked, &state, [&state, id] { state.operations().keepWhole(id); });
    second->addWidget(split);
    second->addWidget(keep);
    second->addStretch(1);
    stack->addLayout(second);
    return banner;
}
