#include "FindingsPickBar.h"

#include "FindingsPicks.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>
#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>

using namespace SymbolLiterals;

FindingsPickBar::FindingsPickBar(AppState& state, Wire::StatsFindings findings, FindingsPicks& picks, QWidget* parent)
    : QWidget(parent), m_state(state), m_findings(std::move(findings)), m_picks(picks)
{
    setObjectName(QStringLiteral("findingsPickBar"));
    setMaximumWidth(720);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(new SymbolView("checkmark.square.fill"_symbol, Theme::accent, 14, this));
    m_count = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::Medium), this, QStringLiteral("pickBar.count"));
    row->addWidget(m_count);
    row->addStretch(1);
    auto* clear = new TextButton(tr("Clear"), this);
    clear->setObjectName(QStringLiteral("pickBar.clear"));
    connect(clear, &QAbstractButton::clicked, this, [this] { m_picks.set({}); });
    row->addWidget(clear);
    m_make = new PrimaryButton(QString(), "plus"_symbol, Theme::accent, this);
    m_make->setObjectName(QStringLiteral("pickBar.make"));
    m_make->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_make, &QAbstractButton::clicked, this, &FindingsPickBar::makeTask);
    row->addWidget(m_make);
    connect(&m_picks, &FindingsPicks::changed, this, &FindingsPickBar::refresh);
    refresh();
}

void FindingsPickBar::setFindings(Wire::StatsFindings findings)
{
    m_findings = std::move(findings);
    refresh();
}

std::size_t FindingsPickBar::count() const
{
    return FindingsRules::pickedRows(m_picks.keys(), m_findings.recent).size();
}

void FindingsPickBar::refresh()
{
    const std::size_t n = count();
    m_count->setText(QStringLiteral("%1 selected").arg(n));
    m_make->setText(n == 1 ? tr("Make a task from 1 finding") : QStringLiteral("Make a task from %1 findings").arg(n));
    m_make->setAccessibleName(m_make->text());
    m_make->updateGeometry();
}

void FindingsPickBar::makeTask()
{
    const std::vector<FindingsRules::Row> rows = FindingsRules::pickedRows(m_picks.keys(), m_findings.recent);
    if (!rows.empty())
        m_state.composer().startCompose(FindingsTask::goal(rows, m_state.taskSource().tasks()), FindingsTask::title(rows), FindingsTask::body(rows));
    m_picks.set({});
}

void FindingsPickBar::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 12, Theme::cardBG, Theme::stroke);
}
