#include "GoalPageHeader.h"

#include "FlowBar.h"
#include "FollowStarButton.h"
#include "ScheduledButton.h"
#include "ScoutButton.h"
#include "SymbolButton.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/GoalEditor/RecurringSheet.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyPopover.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int summaryWidth = 620;

QString shown(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

GoalPageHeader::GoalPageHeader(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("goal.header"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(metaRow());
    column->addWidget(titleRow());
    m_summary = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(13.5), this, QStringLiteral("goal.summary"));
    m_summary->setMaximumWidth(summaryWidth);
    m_summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // In a row of its own the summary's height is measured at the width it really gets, at most its
    // maximum, rather than at the header's.
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(m_summary, 1);
    summaryRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(summaryRow);
    m_flowBar = new FlowBar({}, this);
    column->addSpacing(8);
    column->addWidget(m_flowBar);
}

QWidget* GoalPageHeader::metaRow()
{
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("goal.meta"));
    QHBoxLayout* row = bareRow(holder, 6);
    m_scope = new SymbolView("scope"_symbol, Theme::textMuted, 12, holder);
    m_scope->setObjectName(QStringLiteral("goal.scope"));
    row->addWidget(m_scope, 0, Qt::AlignVCenter);
    row->addWidget(ThemedLabel::line(QStringLiteral("Goal"), Theme::textMuted, Theme::font(12), holder, QStringLiteral("goal.kind")));
    m_dueSeparator = ThemedLabel::line(QStringLiteral("\u00B7"), Theme::textMuted, Theme::font(12), holder, QStringLiteral("goal.dueSeparator"));
    row->addWidget(m_dueSeparator);
    m_due = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), holder, QStringLiteral("goal.due"));
    row->addWidget(m_due);
    m_teamSeparator = ThemedLabel::line(QStringLiteral("\u00B7"), Theme::textMuted, Theme::font(12), holder, QStringLiteral("goal.teamSeparator"));
    row->addWidget(m_teamSeparator);
    m_team = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), holder, QStringLiteral("goal.team"));
    m_team->setColor(Theme::text);
    row->addWidget(m_team);
    m_leadGroup = new QWidget(holder);
    m_leadGroup->setObjectName(QStringLiteral("goal.leadGroup"));
    m_leadRow = bareRow(m_leadGroup, 6);
    m_leadRow->addWidget(
        ThemedLabel::line(QStringLiteral("\u00B7"), Theme::textMuted, Theme::font(12), m_leadGroup, QStringLiteral("goal.leadSeparator")));
    m_leadRow->addWidget(ThemedLabel::line(QStringLiteral("Lead"), Theme::textMuted, Theme::font(12), m_leadGroup, QStringLiteral("goal.leadWord")));
    m_leadName = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), m_leadGroup, QStringLiteral("goal.lead"));
    m_leadName->setColor(Theme::text);
    m_leadRow->addWidget(m_leadName);
    row->addWidget(m_leadGroup);
    row->addStretch(1);
    return holder;
}

QWidget* GoalPageHeader::titleRow()
{
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("goal.titleRow"));
    m_titleRow = bareRow(holder, 0);
    m_name = new ThemedLabel(QString(), Theme::text, Theme::font(24, QFont::DemiBold), holder);
    m_name->setObjectName(QStringLiteral("goal.name"));
    m_titleRow->addWidget(m_name, 0, Qt::AlignVCenter);
    m_titleRow->addSpacing(8);
    m_star = new FollowStarButton(false, Theme::textMuted, holder);
    connect(m_star, &QAbstractButton::clicked, this, [this] { m_state.goals().setFollowing(m_facts.goal, !m_state.goals().isFollowing(m_facts.goal)); });
    m_titleRow->addWidget(m_star, 0, Qt::AlignVCenter);
    m_titleRow->addStretch(1);
    m_scheduled = new ScheduledButton(0, holder);
    connect(m_scheduled, &QAbstractButton::clicked, this, [this] { showRecurring(false); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name == QLatin1String("RecurringSheet.demoOpen"))
            showRecurring(object.toString() == QLatin1String("edit"));
    });
    m_titleRow->addWidget(m_scheduled, 0, Qt::AlignVCenter);
    m_titleRow->addSpacing(6);
    m_scout = new ScoutButton(std::nullopt, holder);
    connect(m_scout, &QAbstractButton::clicked, this, [this] {
        if (m_facts.record)
            m_state.factory().scout(*m_facts.record);
    });
    m_titleRow->addWidget(m_scout, 0, Qt::AlignVCenter);
    m_titleRow->addSpacing(8);
    auto* actions = new SymbolButton("ellipsis"_symbol, Theme::textMuted, 13, 22, holder);
    actions->setObjectName(QStringLiteral("goal.actions"));
    actions->setToolTip(QStringLiteral("More goal actions"));
    actions->setAccessibleName(QStringLiteral("More goal actions"));
    connect(actions, &QAbstractButton::clicked, this, &GoalPageHeader::openActions);
    m_actions = actions;
    m_titleRow->addWidget(actions, 0, Qt::AlignVCenter);
    m_titleRow->addSpacing(10);
    return holder;
}

void GoalPageHeader::present(Facts facts)
{
    const bool leadChanged = facts.goal.lead != m_facts.goal.lead || !m_leadAvatar;
    const bool contributorsChanged = facts.contributors != m_facts.contributors || !m_facepile;
    m_facts = std::move(facts);
    presentMeta();
    if (leadChanged)
        presentLead();
    presentTitle();
    if (contributorsChanged)
        presentContributors();
    m_facepile->setToolTip(shown(GoalHeader::contributorsHelp(m_facts.contributors.size(), m_facts.agents)));
    m_summary->setText(shown(m_facts.goal.summary));
    m_flowBar->setPopulated(m_facts.flow);
}

void GoalPageHeader::presentMeta()
{
    m_scope->setColor(ThemeColor::of(m_facts.goal.color));
    m_dueSeparator->setVisible(m_facts.due.has_value());
    m_due->setVisible(m_facts.due.has_value());
    if (m_facts.due) {
        m_due->setText(shown(m_facts.due->text));
        m_due->setColor(m_facts.due->overdue ? Theme::State::cancelled : Theme::textMuted);
    }
    m_teamSeparator->setVisible(m_facts.team.has_value());
    m_team->setVisible(m_facts.team.has_value());
    m_team->setText(shown(m_facts.team.value_or(std::string())));
    m_leadGroup->setVisible(m_facts.lead.has_value());
    m_leadName->setText(shown(m_facts.lead.value_or(std::string())));
}

void GoalPageHeader::presentLead()
{
    delete m_leadAvatar;
    m_leadAvatar = new AgentAvatar(m_facts.goal.lead, 16, false, false, m_leadGroup);
    m_leadAvatar->setObjectName(QStringLiteral("goal.leadAvatar"));
    m_leadRow->insertWidget(m_leadRow->indexOf(m_leadName), m_leadAvatar, 0, Qt::AlignVCenter);
}

void GoalPageHeader::presentTitle()
{
    m_name->setText(shown(m_facts.goal.name));
    m_star->setFollowing(m_facts.following);
    m_star->setColor(ThemeColor::of(m_facts.goal.color));
    const bool known = m_facts.record.has_value();
    m_scheduled->setVisible(m_facts.runsGoal.has_value());
    m_scout->setVisible(known);
    m_scheduled->setCount(m_facts.recurring);
    m_scout->setRun(m_facts.scoutRun);
    if (!m_facts.runsGoal && m_recurring)
        m_recurring->close();
}

void GoalPageHeader::presentContributors()
{
    delete m_facepile;
    auto* pile = new Facepile(m_facts.contributors, 24, Theme::editorBG, m_name->parentWidget());
    pile->setObjectName(QStringLiteral("goal.contributors"));
    // The pointer rests on the pile as a whole, so its help text shows rather than one person's name.
    for (AgentAvatar* avatar : pile->avatars())
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_facepile = pile;
    m_titleRow->addWidget(m_facepile, 0, Qt::AlignVCenter);
}

QMenu* GoalPageHeader::openActions()
{
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("goal.actionsMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const Goal goal = m_facts.goal;
    if (const std::optional<std::string> record = m_facts.record) {
        QAction* edit = m_menu->addAction(QStringLiteral("Edit Goal\u2026"));
        connect(edit, &QAction::triggered, this, [this, record] { m_state.sheets().setGoalSheet(MachineSheet::edit(*record)); });
    }
    QAction* policy = m_menu->addAction(QStringLiteral("Risk Policy\u2026"));
    connect(policy, &QAction::triggered, this, &GoalPageHeader::showRiskPolicy);
    if (m_facts.record) {
        m_menu->addSeparator();
        QAction* archive = m_menu->addAction(goal.archived ? QStringLiteral("Unarchive") : QStringLiteral("Archive Goal\u2026"));
        connect(archive, &QAction::triggered, this, [this, goal] { m_state.goals().archive(goal, !goal.archived); });
    }
    m_menu->popup(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
    return m_menu;
}

void GoalPageHeader::showRiskPolicy()
{
    if (m_riskPolicy)
        return;
    m_riskPolicy = RiskPolicyPopover::open(m_state, *m_actions, RiskPolicyPopover::Side::below);
}

void GoalPageHeader::showRecurring(bool editFirst)
{
    if (m_recurring || !m_facts.runsGoal)
        return;
    m_recurring = new RecurringSheet(m_state, *m_facts.runsGoal, editFirst, this);
    WindowSheet::present(*m_recurring, *window());
}
