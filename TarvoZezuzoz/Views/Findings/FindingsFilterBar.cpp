#include "FindingsFilterBar.h"

#include "FindingsView.h"

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QHBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;
using FindingsRules::Row;

namespace {

// A divider that stays shown for as long as the bar's chips do.
void addFindingsDivider(QLayout& bar, QWidget* parent)
{
    FindingsDivider divider(bar, parent);
}

} // namespace

FindingsFilterBar::FindingsFilterBar(QWidget& search, FindingsChange change, bool narrow, QWidget* parent)
    : QWidget(parent), m_search(search), m_change(std::move(change)), m_narrow(narrow)
{
    m_lines = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_row = new FlowLayout;
    m_row->setSpacing(6);
    m_lines->addLayout(m_row);
    m_tail = new QHBoxLayout;
    m_tail->setSpacing(6);
    m_lines->addLayout(m_tail, 1);
    layOutLines();
}

void FindingsFilterBar::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    layOutLines();
}

void FindingsFilterBar::setRows(const std::vector<Row>& recent)
{
    std::vector<Wire::FindingKind> kinds;
    for (const Wire::FindingKind& kind : {Wire::FindingKind::scope, Wire::FindingKind::proof, Wire::FindingKind::code, Wire::FindingKind::risk})
        if (std::ranges::any_of(recent, [&](const Row& row) { return row.kind == kind; }))
            kinds.push_back(kind);
    if (!m_chips || kinds != m_kinds)
        make(kinds);
    m_fixedLabel = ReviewParts::qt(FindingsRules::fixedChip(recent));
}

void FindingsFilterBar::bind(const FindingsRules::Filters& filters)
{
    for (const auto& [kind, chip] : m_chips->kinds)
        chip->setActive(filters.kind == kind);
    for (const auto& [severity, chip] : m_chips->severities)
        chip->setActive(filters.severity == severity);
    m_chips->hideFixed->setLook(m_fixedLabel, {.icon = "eye.slash"_symbol, .active = filters.hideFixed, .removable = true});
    m_chips->hideFixed->setToolTip(filters.hideFixed ? FindingsView::tr("Show fixed findings again") : FindingsView::tr("Hide the findings that were fixed, to see what's left"));
    const ReviewRules::Look status = FindingsRules::statusStyle(filters.status);
    m_chips->status->setLook(ReviewParts::qt(status.text), {.dot = ReviewParts::tone(status.tone), .active = true, .removable = true});
    m_chips->status->setVisible(filters.status.has_value());
    m_chips->areaDivider->setVisible(filters.area.has_value());
    m_chips->area->setLook(ReviewParts::qt(filters.area.value_or(std::string())), {.icon = "folder"_symbol, .active = true, .removable = true});
    m_chips->area->setVisible(filters.area.has_value());
}

void FindingsFilterBar::make(const std::vector<Wire::FindingKind>& kinds)
{
    m_tail->removeWidget(&m_search);
    clearFindingsLayout(m_row);
    clearFindingsLayout(m_tail);
    Chips chips;
    for (const Wire::FindingKind& kind : kinds)
        chips.kinds.emplace_back(kind, chip(*m_row, FindingsTask::capitalised(kind.rawValue()), {}, [kind](FindingsRules::Filters& next) {
            next.kind = next.kind == kind ? std::nullopt : std::optional(kind);
        }));
    addFindingsDivider(*m_row, this);
    for (const Wire::Severity& severity : FindingsRules::gridSeverities)
        chips.severities.emplace_back(severity, chip(*m_row, FindingsTask::capitalised(severity.rawValue()), {.dot = ReviewParts::tone(FindingsRules::severityTone(severity))},
                                                    [severity](FindingsRules::Filters& next) {
                                                        next.severity = next.severity == severity ? std::nullopt : std::optional(severity);
                                                    }));
    chips.tailDivider.emplace(*m_row, this);
    QBoxLayout* bar = m_tail;
    chips.hideFixed = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { FindingsRules::setHideFixed(next, !next.hideFixed); });
    chips.hideFixed->setObjectName(QStringLiteral("findings.hideFixed"));
    chips.status = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { next.status.reset(); });
    chips.status->setObjectName(QStringLiteral("findings.statusChip"));
    chips.areaDivider.emplace(*bar, this);
    chips.area = chip(*bar, {}, {}, [](FindingsRules::Filters& next) { next.area.reset(); });
    chips.area->setObjectName(QStringLiteral("findings.areaChip"));
    bar->addStretch(1);
    bar->addSpacing(8);
    bar->addWidget(&m_search);
    m_chips = std::move(chips);
    m_kinds = kinds;
    layOutLines();
}

void FindingsFilterBar::layOutLines()
{
    m_lines->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_lines->setSpacing(m_narrow ? 8 : 6);
    // A divider ends the first line only where the second goes on beside it.
    if (m_chips)
        m_chips->tailDivider->setVisible(!m_narrow);
}

FindingsChip* FindingsFilterBar::chip(QLayout& into, const std::string& label, FindingsChip::Look look, FindingsEdit edit)
{
    auto* made = new FindingsChip(ReviewParts::qt(label), std::move(look), this);
    made->setObjectName(QStringLiteral("findings.chip"));
    connect(made, &QAbstractButton::clicked, this, [this, edit = std::move(edit)] { m_change(edit); });
    into.addWidget(made);
    return made;
}
