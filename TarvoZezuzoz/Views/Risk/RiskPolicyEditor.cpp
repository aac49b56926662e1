#include "RiskPolicyEditor.h"

#include "RiskBadge.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>
#include <TarvoZezuzoz/Models/Risk/RiskPolicyRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace SymbolLiterals;

namespace {

QString policyText(const std::string& text)
{
    return QString::fromStdString(text);
}

QHBoxLayout* policyRow(QWidget* parent, const QString& label, QWidget* value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new ThemedLabel(label, Theme::text, Theme::font(12.5), parent));
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

QToolButton* smallSymbolButton(Symbol symbol, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(Icons::icon(symbol, Theme::textMuted, 11));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QComboBox* levelPicker(RiskLevel level, QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    for (const RiskLevel each : allRiskLevels)
        picker->addItem(QString::fromUtf8(RiskBoxRules::look(each).title.data()), int(each));
    picker->setCurrentIndex(int(level));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return picker;
}

std::string pathsLine(const std::vector<std::string>& paths)
{
    std::string line;
    for (const std::string& path : paths)
        line += (line.empty() ? "" : "  ") + path;
    return line;
}

// A multi-line field that hands Return with Ctrl, or the end of typing, to its owner.
class PromptEdit final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> onSubmit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier) && onSubmit)
            return onSubmit();
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

RiskPolicyEditor::RiskPolicyEditor(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("RiskPolicyEditor"));
    setFixedWidth(editorWidth);
    QVBoxLayout* stack = bareColumn(this, 18);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->addWidget(header());
    m_locked = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), this);
    m_locked->setObjectName(QStringLiteral("riskPolicy.locked"));
    stack->addWidget(m_locked);
    m_mark = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), this);
    m_mark->setObjectName(QStringLiteral("riskPolicy.mark"));
    stack->addWidget(m_mark);
    m_body = new QWidget(this);
    QVBoxLayout* body = bareColumn(m_body, 18);
    body->addWidget(group(tr("PR budget"), prBudget()));
    body->addWidget(group(tr("Task budget"), taskBudget()));
    body->addWidget(group(tr("Risk classifier"), classifier()));
    body->addWidget(group(tr("Risk checks"), riskChecks()));
    body->addWidget(group(tr("Zezuzoz auto-merge by goal"), goals()));
    body->addWidget(group(tr("Sign-off by risk level"), signOff()));
    stack->addWidget(m_body);
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.operations(), &TaskOperations::riskChanged, this, [this] { m_later->schedule(); });
    for (const auto signal : {&ZezuzozRecords::policyChanged})
        connect(&m_state.factory(), signal, this, [this] { m_later->schedule(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == QLatin1String("RiskPolicyEditor.demoStep"))
            demoStep(object);
    });
    refresh();
    keepWholeHeight();
}

RiskPolicyEditor::~RiskPolicyEditor() = default;

QWidget* RiskPolicyEditor::header()
{
    auto* box = new QWidget(this);
    QVBoxLayout* stack = bareColumn(box, 4);
    stack->addWidget(new ThemedLabel(tr("Risk policy"), Theme::text, Theme::font(15, QFont::DemiBold), box));
    auto* subtitle = ThemedLabel::wrapped(tr("Workspace default \u00B7 every goal inherits this unless it overrides it"), Theme::textMuted,
                                          Theme::font(11.5), box);
    stack->addWidget(subtitle);
    return box;
}

QWidget* RiskPolicyEditor::group(const QString& title, QWidget* content)
{
    auto* box = new QWidget(m_body);
    QVBoxLayout* stack = bareColumn(box, 10);
    stack->addWidget(new SectionLabel(title, box));
    content->setParent(box);
    stack->addWidget(content);
    return box;
}

QWidget* RiskPolicyEditor::prBudget()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    m_maxFiles = new QSpinBox(box);
    m_maxFiles->setObjectName(QStringLiteral("riskPolicy.maxFiles"));
    m_maxFiles->setRange(1, 100);
    m_maxLines = new QSpinBox(box);
    m_maxLines->setObjectName(QStringLiteral("riskPolicy.maxLines"));
    m_maxLines->setRange(50, 5000);
    m_maxLines->setSingleStep(50);
    connect(m_maxFiles, &QSpinBox::valueChanged, this, [this](int value) { write([value](RiskPolicy& p) { p.maxFiles = value; }); });
    connect(m_maxLines, &QSpinBox::valueChanged, this, [this](int value) { write([value](RiskPolicy& p) { p.maxLines = value; }); });
    stack->addLayout(policyRow(box, tr("Max files per PR"), m_maxFiles));
    stack->addLayout(policyRow(box, tr("Max changed lines"), m_maxLines));
    return box;
}

QWidget* RiskPolicyEditor::taskBudget()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    auto* time = new QWidget(box);
    auto* timeRow = new QHBoxLayout(time);
    timeRow->setContentsMargins(0, 0, 0, 0);
    m_agentTime = new ThemedLabel(QString(), Theme::text, Theme::font(12.5, QFont::DemiBold), time);
    m_agentTime->setObjectName(QStringLiteral("riskPolicy.agentTime"));
    auto* less = smallSymbolButton("minus"_symbol, tr("Less agent time"), time);
    less->setObjectName(QStringLiteral("riskPolicy.lessTime"));
    auto* more = smallSymbolButton("plus"_symbol, tr("More agent time"), time);
    more->setObjectName(QStringLiteral("riskPolicy.moreTime"));
    connect(less, &QToolButton::clicked, this, [this] {
        write([](RiskPolicy& p) { p.taskMinutes = RiskPolicyRules::previousMinutes(p.taskMinutes); });
    });
    connect(more, &QToolButton::clicked, this, [this] { write([](RiskPolicy& p) { p.taskMinutes = RiskPolicyRules::nextMinutes(p.taskMinutes); }); });
    timeRow->addWidget(m_agentTime);
    timeRow->addWidget(less);
    timeRow->addWidget(more);
    stack->addLayout(policyRow(box, tr("Agent time per task"), time));

    auto* cost = new QWidget(box);
    auto* costRow = new QHBoxLayout(cost);
    costRow->setContentsMargins(0, 0, 0, 0);
    costRow->setSpacing(2);
    costRow->addWidget(new ThemedLabel(QStringLiteral("$"), Theme::textMuted, Theme::font(12.5), cost));
    m_cost = new QLineEdit(cost);
    m_cost->setObjectName(QStringLiteral("riskPolicy.cost"));
    m_cost->setPlaceholderText(tr("No limit"));
    m_cost->setAlignment(Qt::AlignRight);
    m_cost->setFixedWidth(80);
    connect(m_cost, &QLineEdit::textEdited, this, [this] { m_costEdited = true; });
    connect(m_cost, &QLineEdit::returnPressed, this, &RiskPolicyEditor::commitFields);
    costRow->addWidget(m_cost);
    stack->addLayout(policyRow(box, tr("Cost per task"), cost));

    auto* modes = new SegmentedControl(box);
    m_handOff = &modes->group();
    for (const auto& [title, id] : {std::pair{tr("Ask"), 0}, std::pair{tr("Hand off"), 1}})
        modes->addSegment(title, id)->setObjectName(id ? QStringLiteral("riskPolicy.handOff") : QStringLiteral("riskPolicy.ask"));
    connect(m_handOff, &QButtonGroup::idClicked, this, [this](int id) { write([id](RiskPolicy& p) { p.handOffOverBudget = id == 1; }); });
    stack->addLayout(policyRow(box, tr("When a task goes over"), modes));
    m_handOffNote = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), box);
    m_handOffNote->setObjectName(QStringLiteral("riskPolicy.handOffNote"));
    stack->addWidget(m_handOffNote);
    return box;
}

QWidget* RiskPolicyEditor::classifier()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    m_classifierOn = new QCheckBox(tr("Grade each built change"), box);
    m_classifierOn->setObjectName(QStringLiteral("riskPolicy.classifier"));
    connect(m_classifierOn, &QCheckBox::clicked, this, [this](bool on) { write([on](RiskPolicy& p) { p.classifierEnabled = on; }); });
    stack->addWidget(m_classifierOn);
    auto* prompt = new PromptEdit(box);
    prompt->onSubmit = [this] { commitFields(); };
    m_prompt = prompt;
    m_prompt->setObjectName(QStringLiteral("riskPolicy.prompt"));
    m_prompt->setPlaceholderText(tr("Changes that touch payments, user data or the public API need a person's review."));
    m_prompt->setFont(Theme::font(12));
    const int line = m_prompt->fontMetrics().lineSpacing();
    m_prompt->setMinimumHeight(line * 3 + 12);
    m_prompt->setMaximumHeight(line * 8 + 12);
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] {
        if (m_prompt->hasFocus())
            m_promptEdited = true;
    });
    stack->addWidget(m_prompt);
    m_classifierNote = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), box);
    m_classifierNote->setObjectName(QStringLiteral("riskPolicy.classifierNote"));
    stack->addWidget(m_classifierNote);
    return box;
}

QWidget* RiskPolicyEditor::riskChecks()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    stack->addWidget(ThemedLabel::wrapped(tr("A change's risk is the highest of the planner's read, each check it trips, and medium over the PR "
                                             "budget. Path checks match the diff's files; the planner cites rules that apply."),
                                          Theme::textMuted, Theme::font(11.5), box));
    auto* rows = new QWidget(box);
    m_areas.emplace(*bareColumn(rows, 8));
    stack->addWidget(rows);
    m_adder = new RiskCheckAdder(m_state, [this](SensitiveArea area) {
        write([&area](RiskPolicy& p) { p.sensitiveAreas.push_back(area); });
    }, box);
    stack->addWidget(m_adder);
    return box;
}

QWidget* RiskPolicyEditor::areaRow(const SensitiveArea& area)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("riskPolicy.area"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const std::string name = area.name;
    auto* enabled = new QCheckBox(row);
    enabled->setChecked(area.enabled);
    enabled->setAccessibleName(policyText(name));
    connect(enabled, &QCheckBox::clicked, this, [this, name](bool on) {
        write([&](RiskPolicy& p) {
            for (SensitiveArea& each : p.sensitiveAreas)
                if (each.name == name)
                    each.enabled = on;
        });
    });
    line->addWidget(enabled, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedLabel(policyText(name), Theme::text, Theme::font(12.5, QFont::Medium), row));
    if (area.isRule()) {
        auto* rule = new QLineEdit(policyText(area.rule.value_or("")), row);
        rule->setObjectName(QStringLiteral("riskPolicy.rule"));
        rule->setPlaceholderText(tr("Rule"));
        rule->setFrame(false);
        rule->setFont(Theme::font(11.5));
        const std::string current = area.rule.value_or("");
        connect(rule, &QLineEdit::returnPressed, this, [this, rule, name, current] {
            if (const auto saved = RiskPolicyRules::commitRule(rule->text().toStdString(), current))
                write([&](RiskPolicy& p) {
                    for (SensitiveArea& each : p.sensitiveAreas)
                        if (each.name == name)
                            each.rule = *saved;
                });
        });
        texts->addWidget(rule);
    } else {
        auto* paths = ThemedLabel::elided(policyText(pathsLine(area.paths)), Theme::textMuted, Theme::monospacedFont(10.5), row, QStringLiteral("riskPolicy.paths"));
        texts->addWidget(paths);
    }
    line->addLayout(texts, 1);
    QComboBox* level = levelPicker(area.level, row);
    connect(level, &QComboBox::activated, this, [this, name](int index) {
        write([&](RiskPolicy& p) {
            for (SensitiveArea& each : p.sensitiveAreas)
                if (each.name == name)
                    each.level = allRiskLevels[std::size_t(index)];
        });
    });
    line->addWidget(level, 0, Qt::AlignTop);
    auto* remove = smallSymbolButton("minus.circle"_symbol, tr("Remove ") + policyText(name), row);
    remove->setObjectName(QStringLiteral("riskPolicy.remove"));
    connect(remove, &QToolButton::clicked, this, [this, name] {
        write([&](RiskPolicy& p) { p.sensitiveAreas = RiskPolicyRules::withoutArea(p.sensitiveAreas, name); });
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    row->setMinimumHeight(std::max({level->sizeHint().height(), texts->sizeHint().height(),
                                    QFontMetrics(Theme::font(12.5)).height() + QFontMetrics(Theme::monospacedFont(10.5)).height() + 4}));
    return row;
}

QWidget* RiskPolicyEditor::goals()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    stack->addWidget(ThemedLabel::wrapped(tr("Accepting risk lets the factory merge without human review once proofs and CI pass. Who accepted it, "
                                             "and when, is recorded."),
                                          Theme::textMuted, Theme::font(11.5), box));
    auto* rows = new QWidget(box);
    m_goals.emplace(*bareColumn(rows, 6));
    stack->addWidget(rows);
    return box;
}

// The goals shown are the factory's once signed in, never the samples in their place.
QWidget* RiskPolicyEditor::goalRow(const std::string& goalID)
{
    const std::vector<Goal> active = ZezuzozData::activeGoals(m_state.liveData());
    const auto goal = std::ranges::find(active, goalID, &Goal::id);
    const auto acceptances = m_state.operations().acceptances();
    const auto accepted = acceptances.find(goalID);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("riskPolicy.goal"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new ColorDot(ThemeColor::of(goal->color), row));
    line->addWidget(new ThemedLabel(policyText(goal->name), Theme::text, Theme::font(12.5), row));
    if (accepted != acceptances.end()) {
        auto* face = new AgentAvatar(accepted->second.acceptedBy, 14, false, false, row);
        face->setObjectName(QStringLiteral("riskPolicy.acceptedBy"));
        face->setToolTip(policyText(RiskPolicyRules::acceptedTooltip(accepted->second)));
        line->addWidget(face);
    }
    line->addStretch(1);
    auto* picker = new QComboBox(row);
    picker->setObjectName(QStringLiteral("riskPolicy.acceptance"));
    picker->addItem(tr("Policy default"), -1);
    for (const RiskLevel level : allRiskLevels)
        picker->addItem(policyText(RiskPolicyRules::acceptanceChoice(level)), int(level));
    picker->setCurrentIndex(accepted == acceptances.end() ? 0 : int(accepted->second.autoMergeUpTo) + 1);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const std::string name = goal->name;
    connect(picker, &QComboBox::activated, this, [this, goalID, name](int index) {
        accept(goalID, name, index == 0 ? std::nullopt : std::optional(allRiskLevels[std::size_t(index - 1)]));
    });
    line->addWidget(picker);
    row->setMinimumHeight(std::max(picker->sizeHint().height(), QFontMetrics(Theme::font(12.5)).height()) + 2);
    return row;
}

// The toast confirms only a change that was made here or handed to the factory.
void RiskPolicyEditor::accept(const std::string& goalID, const std::string& goalName, std::optional<RiskLevel> level)
{
    auto acceptances = m_state.operations().acceptances();
    if (level)
        acceptances[goalID] = RiskAcceptance{*level, m_state.taskSource().me(), "just now", std::nullopt};
    else
        acceptances.erase(goalID);
    if (m_state.taskSource().isLive() && !m_state.taskSource().factoryGoal(goalID)) {
        m_state.showToast("The factory doesn't know " + goalName + " yet: nothing was sent", "exclamationmark.triangle.fill",
                          RiskBoxRules::look(RiskLevel::high).color);
        return m_later->schedule();
    }
    const bool handedOver = !m_state.taskSource().isLive() || m_state.taskSource().isConnected();
    m_state.operations().setAcceptances(std::move(acceptances));
    if (level && handedOver)
        m_state.showToast(RiskPolicyRules::acceptedToast(*level, goalName), "bolt.shield", RiskBoxRules::look(*level).color);
    m_later->schedule();
}

QWidget* RiskPolicyEditor::signOff()
{
    auto* box = new QWidget;
    QVBoxLayout* stack = bareColumn(box, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(9);
    const QStringList labels{tr("Plan approvals"), tr("Final reviews"), tr("Auto-merge")};
    for (int row = 0; row < 3; ++row)
        grid->addWidget(new ThemedLabel(labels[row], Theme::textMuted, Theme::font(12), box), row + 1, 0);
    for (const RiskLevel level : allRiskLevels) {
        const int column = int(level) + 1;
        grid->addWidget(new RiskBadge(level, false, box), 0, column, Qt::AlignCenter);
        grid->addWidget(countPill(true, level), 1, column, Qt::AlignCenter);
        grid->addWidget(countPill(false, level), 2, column, Qt::AlignCenter);
        auto* merge = new QCheckBox(box);
        merge->setObjectName(QStringLiteral("riskPolicy.autoMerge.") + QString::number(int(level)));
        merge->setAccessibleName(tr("Auto-merge at ") + policyText(RiskBoxRules::badgeText(level)));
        connect(merge, &QCheckBox::clicked, this, [this, level](bool on) { write([&](RiskPolicy& p) { p.autoMerge[level] = on; }); });
        m_autoMerge[level] = merge;
        grid->addWidget(merge, 3, column, Qt::AlignCenter);
    }
    for (int column = 1; column <= 3; ++column)
        grid->setColumnStretch(column, 1);
    stack->addLayout(grid);
    m_factoryOff = new QWidget(box);
    m_factoryOff->setObjectName(QStringLiteral("riskPolicy.factoryOff"));
    auto* off = new QHBoxLayout(m_factoryOff);
    off->setContentsMargins(0, 0, 0, 0);
    off->setSpacing(5);
    off->addWidget(new SymbolView("bolt.slash"_symbol, Theme::textMuted, 11, m_factoryOff));
    off->addWidget(new ThemedLabel(tr("Off for the whole factory in Settings \u203A Merging"), Theme::textMuted, Theme::font(11.5), m_factoryOff));
    off->addStretch(1);
    stack->addWidget(m_factoryOff);
    return box;
}

QWidget* RiskPolicyEditor::countPill(bool approvals, RiskLevel level)
{
    auto* pill = new QWidget;
    pill->setObjectName(QStringLiteral("riskPolicy.count.") + (approvals ? QStringLiteral("approvals.") : QStringLiteral("reviews."))
                        + QString::number(int(level)));
    pill->setFixedHeight(22);
    auto* line = new QHBoxLayout(pill);
    line->setContentsMargins(6, 0, 6, 0);
    line->setSpacing(6);
    auto* minus = smallSymbolButton("minus"_symbol, tr("Fewer"), pill);
    minus->setObjectName(QStringLiteral("minus"));
    auto* count = new ThemedLabel(QString(), Theme::text, Theme::font(11.5, QFont::DemiBold), pill);
    count->setMinimumWidth(10);
    count->setAlignment(Qt::AlignCenter);
    auto* plus = smallSymbolButton("plus"_symbol, tr("More"), pill);
    plus->setObjectName(QStringLiteral("plus"));
    const RiskPolicyRules::CountRow row = approvals ? RiskPolicyRules::CountRow::approvals : RiskPolicyRules::CountRow::reviews;
    connect(minus, &QToolButton::clicked, this, [this, row, level] {
        write([&](RiskPolicy& p) { p = RiskPolicyRules::applied(p, {row, level, false}); });
    });
    connect(plus, &QToolButton::clicked, this, [this, row, level] {
        write([&](RiskPolicy& p) { p = RiskPolicyRules::applied(p, {row, level, true}); });
    });
    line->addWidget(minus);
    line->addWidget(count);
    line->addWidget(plus);
    m_counts[{approvals, level}] = count;
    return pill;
}

void RiskPolicyEditor::demoStep(const QVariant& words)
{
    std::vector<std::string> list;
    for (const QString& word : words.toStringList())
        list.push_back(word.toStdString());
    if (const auto step = RiskPolicyRules::demoStep(list))
        write([&](RiskPolicy& p) { p = RiskPolicyRules::applied(p, *step); });
}

std::optional<QString> RiskPolicyEditor::lockedReason() const
{
    if (!m_state.taskSource().isLive())
        return std::nullopt;
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.factoryPolicy())
        return tr("Waiting for the factory's policy\u2026");
    if (!factory.isAdmin())
        return tr("Only an admin changes the risk policy.");
    return std::nullopt;
}

// Reads the policy in force, changes one field and writes the whole of it back.
void RiskPolicyEditor::write(const std::function<void(RiskPolicy&)>& change)
{
    if (lockedReason())
        return;
    RiskPolicy policy = m_state.operations().editedPolicy();
    change(policy);
    m_state.operations().setPolicy(std::move(policy));
    m_later->schedule();
}

void RiskPolicyEditor::commitFields()
{
    if (lockedReason())
        return;
    const RiskPolicy policy = m_state.operations().editedPolicy();
    const RiskPolicyRules::CostCommit cost = RiskPolicyRules::commitCost(m_cost->text().toStdString(), policy.taskCostUsd, m_costEdited);
    m_costEdited = false;
    if (cost.text)
        m_cost->setText(policyText(*cost.text));
    if (cost.save)
        write([&](RiskPolicy& p) { p.taskCostUsd = *cost.save; });
    if (m_promptEdited) {
        m_promptEdited = false;
        if (const auto prompt = RiskPolicyRules::commitPrompt(m_prompt->toPlainText().toStdString(), policy.classifierPrompt))
            write([&](RiskPolicy& p) { p.classifierPrompt = *prompt; });
    }
}

bool RiskPolicyEditor::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        keepWholeHeight();
    return handled;
}

// The editor never scrolls: it is at least as tall as all it holds at its fixed width. A layout's
// own least height leaves out what its wrapped notes need at that width, and rows squeezed below
// their least height then stand over one another.
void RiskPolicyEditor::keepWholeHeight()
{
    setMinimumHeight(layout()->totalHeightForWidth(editorWidth));
}

void RiskPolicyEditor::hideEvent(QHideEvent* event)
{
    commitFields();
    QWidget::hideEvent(event);
}

void RiskPolicyEditor::refresh()
{
    const std::optional<QString> locked = lockedReason();
    m_locked->setVisible(locked.has_value());
    m_locked->setText(locked.value_or(QString()));
    m_body->setEnabled(!locked);
    showMark();
    const RiskPolicy policy = m_state.operations().editedPolicy();
    {
        const QSignalBlocker files(m_maxFiles);
        const QSignalBlocker lines(m_maxLines);
        m_maxFiles->setValue(policy.maxFiles);
        m_maxLines->setValue(policy.maxLines);
    }
    m_agentTime->setText(policyText(RiskPolicyRules::agentTime(policy.taskMinutes)));
    const QString costText = policyText(RiskPolicyRules::formatCost(policy.taskCostUsd));
    if (m_cost->property("shownCost") != costText) {
        m_cost->setText(costText);
        m_cost->setProperty("shownCost", costText);
        m_costEdited = false;
    }
    m_handOff->button(policy.handOffOverBudget ? 1 : 0)->setChecked(true);
    m_handOffNote->setText(policy.handOffOverBudget
                               ? tr("Past either, the agent is asked to say what's done and what's left. The factory then pushes its branch, "
                                    "files a draft follow-up with its plan, what didn't finish and the budget used, and cancels the task, "
                                    "so a person can decide whether to spend more. No answer within 10 minutes, it hands off anyway.")
                               : tr("Past either, the agent is asked to stop and raise a hand; if it doesn't within 10 minutes, the "
                                    "factory raises one for it."));
    m_classifierOn->setChecked(policy.classifierEnabled);
    const QString prompt = policyText(policy.classifierPrompt);
    if (m_prompt->property("shownPrompt") != prompt) {
        const QSignalBlocker quiet(m_prompt);
        m_prompt->setPlainText(prompt);
        m_prompt->setProperty("shownPrompt", prompt);
        m_promptEdited = false;
    }
    m_classifierNote->setText(policy.classifierEnabled && policy.classifierPrompt.empty()
                                  ? tr("Give the classifier a prompt before it's turned on.")
                                  : tr("The reviewer grades the change against this prompt. It can raise the risk and ask for a person's "
                                       "review; it never lowers what the policy asks for."));
    bindAreas();
    bindGoals();
    for (const auto& [key, label] : m_counts) {
        const auto& map = key.first ? policy.planApprovals : policy.finalReviews;
        const auto found = map.find(key.second);
        label->setText(QString::number(found == map.end() ? 0 : found->second));
    }
    for (const auto& [level, box] : m_autoMerge) {
        const auto found = policy.autoMerge.find(level);
        box->setChecked(found != policy.autoMerge.end() && found->second);
        box->setEnabled(policy.autoMerges);
    }
    m_factoryOff->setVisible(!policy.autoMerges);
    // The popover that holds the editor takes its new height: rows come and go with the policy.
    if (QWidget* host = window(); host != this && (host->windowFlags() & Qt::Popup) == Qt::Popup)
        host->adjustSize();
}

// Signed in, what the last change sent is waiting for, or how it went.
void RiskPolicyEditor::showMark()
{
    const ZezuzozRecords& factory = m_state.factory();
    const auto text = m_state.taskSource().isLive() ? factory.policyEditing().text() : std::nullopt;
    m_mark->setVisible(text.has_value());
    if (!text)
        return;
    m_mark->setText(policyText(*text));
    const bool refused = factory.policyEditing().mark() == SettingsRules::PolicyEditing::Mark::refused;
    m_mark->setColor(refused ? Theme::warning : Theme::textMuted);
}

void RiskPolicyEditor::bindAreas()
{
    const RiskPolicy policy = m_state.operations().editedPolicy();
    std::vector<std::string> keys;
    for (const SensitiveArea& area : policy.sensitiveAreas)
        keys.push_back(m_areas->versioned("area:" + area.name, area));
    m_areas->show(keys, [&](const std::string& key) -> QWidget* {
        const std::size_t index = std::size_t(std::ranges::find(keys, key) - keys.begin());
        return areaRow(policy.sensitiveAreas[index]);
    });
}

void RiskPolicyEditor::bindGoals()
{
    const auto acceptances = m_state.operations().acceptances();
    std::vector<std::string> keys;
    std::vector<std::string> ids;
    // Signed in, only the factory's goals: the samples are never offered for acceptance there.
    const bool live = m_state.taskSource().isLive();
    for (const Goal& goal : ZezuzozData::activeGoals(m_state.liveData())) {
        if (live && !m_state.taskSource().factoryGoal(goal.id))
            continue;
        const auto accepted = acceptances.find(goal.id);
        const std::optional<RiskAcceptance> entry = accepted == acceptances.end() ? std::nullopt : std::optional(accepted->second);
        keys.push_back(m_goals->versioned("goal:" + goal.id, std::make_tuple(goal.name, goal.color, entry)));
        ids.push_back(goal.id);
    }
    m_goals->show(keys, [&](const std::string& key) -> QWidget* {
        const std::size_t index = std::size_t(std::ranges::find(keys, key) - keys.begin());
        return goalRow(ids[index]);
    });
}

RiskCheckAdder::RiskCheckAdder(AppState& state, std::function<void(SensitiveArea)> add, QWidget* parent)
    : QWidget(parent), m_state(state), m_add(std::move(add))
{
    setObjectName(QStringLiteral("RiskCheckAdder"));
    QVBoxLayout* stack = bareColumn(this, 8);
    auto* link = new QToolButton(this);
    link->setObjectName(QStringLiteral("adder.link"));
    link->setText(tr("Add check"));
    link->setIcon(Icons::icon("plus"_symbol, Theme::textMuted, 10));
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setAutoRaise(true);
    m_link = link;
    connect(m_link, &QAbstractButton::clicked, this, [this] { setOpen(true); });
    stack->addWidget(m_link);
    m_form = new QWidget(this);
    QVBoxLayout* form = bareColumn(m_form, 8);
    auto* first = new QHBoxLayout;
    m_name = new QLineEdit(m_form);
    m_name->setObjectName(QStringLiteral("adder.name"));
    m_name->setPlaceholderText(tr("Name"));
    m_level = levelPicker(RiskLevel::medium, m_form);
    m_level->setObjectName(QStringLiteral("adder.level"));
    first->addWidget(m_name, 1);
    first->addWidget(m_level);
    form->addLayout(first);
    auto* modes = new QHBoxLayout;
    auto* picker = new SegmentedControl(m_form);
    m_mode = &picker->group();
    for (const auto& [title, id] : {std::pair{tr("Rule"), 1}, std::pair{tr("Paths"), 0}})
        picker->addSegment(title, id)->setObjectName(id ? QStringLiteral("adder.rule") : QStringLiteral("adder.paths"));
    modes->addWidget(picker);
    modes->addStretch(1);
    form->addLayout(modes);
    m_text = new QLineEdit(m_form);
    m_text->setObjectName(QStringLiteral("adder.text"));
    form->addWidget(m_text);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), m_form);
    cancel->setObjectName(QStringLiteral("adder.cancel"));
    m_addButton = new QPushButton(tr("Add"), m_form);
    m_addButton->setObjectName(QStringLiteral("adder.add"));
    actions->addWidget(cancel);
    actions->addWidget(m_addButton);
    form->addLayout(actions);
    stack->addWidget(m_form);
    connect(cancel, &QPushButton::clicked, this, &RiskCheckAdder::reset);
    const auto tryAdd = [this] {
        if (!ready())
            return;
        m_add(RiskPolicyRules::newArea({m_name->text().toStdString(), m_mode->checkedId() == 1, m_text->text().toStdString(),
                                        allRiskLevels[std::size_t(m_level->currentIndex())]}));
        reset();
    };
    connect(m_addButton, &QAbstractButton::clicked, this, tryAdd);
    connect(m_name, &QLineEdit::returnPressed, this, tryAdd);
    connect(m_text, &QLineEdit::returnPressed, this, tryAdd);
    connect(m_name, &QLineEdit::textChanged, this, &RiskCheckAdder::update);
    connect(m_text, &QLineEdit::textChanged, this, &RiskCheckAdder::update);
    connect(m_mode, &QButtonGroup::idClicked, this, &RiskCheckAdder::update);
    connect(&m_state.operations(), &TaskOperations::riskChanged, this, &RiskCheckAdder::update);
    reset();
}

bool RiskCheckAdder::isOpen() const
{
    return !m_form->isHidden();
}

void RiskCheckAdder::setOpen(bool open)
{
    m_link->setVisible(!open);
    m_form->setVisible(open);
    if (open)
        m_name->setFocus();
}

void RiskCheckAdder::reset()
{
    setOpen(false);
    m_name->clear();
    m_text->clear();
    m_mode->button(1)->setChecked(true);
    m_level->setCurrentIndex(int(RiskLevel::medium));
    update();
}

bool RiskCheckAdder::ready() const
{
    return RiskPolicyRules::ready({m_name->text().toStdString(), m_mode->checkedId() == 1, m_text->text().toStdString(),
                                   allRiskLevels[std::size_t(m_level->currentIndex())]},
                                  m_state.operations().editedPolicy());
}

void RiskCheckAdder::update()
{
    const bool rule = m_mode->checkedId() == 1;
    m_text->setPlaceholderText(rule ? tr("Changes the public HTTP API") : QStringLiteral("db/migrations/**, lib/auth/**"));
    m_text->setFont(rule ? Theme::font(12) : Theme::monospacedFont(12));
    m_addButton->setEnabled(ready());
}
