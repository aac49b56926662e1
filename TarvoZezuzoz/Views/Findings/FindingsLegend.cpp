#include "FindingsLegend.h"

#include "FindingsChip.h"
#include "FindingsView.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QBoxLayout>

#include <string>

namespace {

FindingsChip::Look legendLook(const FindingsRules::OutcomePart& part, bool selected)
{
    return {ReviewParts::tone(part.tone), std::nullopt, QString::number(part.count), selected, false, true};
}

} // namespace

FindingsLegend::FindingsLegend(FindingsChange change, QWidget* parent) : QWidget(parent), m_change(std::move(change))
{
    bareRow(this, 6);
}

void FindingsLegend::setOutcomes(const Wire::StatsFindingOutcomes& outcomes)
{
    clearFindingsLayout(layout());
    m_items.clear();
    for (FindingsRules::OutcomePart& part : FindingsRules::outcomeParts(outcomes)) {
        if (part.count == 0 && !part.status)
            continue;
        auto* item = new FindingsChip(ReviewParts::qt(part.label), legendLook(part, false), this);
        item->setObjectName(QStringLiteral("findings.outcome"));
        if (const std::optional<Wire::FindingStatus> status = part.status)
            connect(item, &QAbstractButton::clicked, this, [this, status = *status] {
                m_change([&status](FindingsRules::Filters& next) { FindingsRules::toggleStatus(next, status); });
            });
        layout()->addWidget(item);
        m_items.emplace_back(std::move(part), item);
    }
    static_cast<QBoxLayout*>(layout())->addStretch(1);
}

void FindingsLegend::bind(const std::optional<Wire::FindingStatus>& filtered)
{
    for (const auto& [part, item] : m_items) {
        const bool selected = part.status && filtered == part.status;
        item->setActive(selected);
        item->setToolTip(!part.status ? FindingsView::tr("Findings of tasks that are gone, whose status wasn't kept")
                         : selected   ? FindingsView::tr("Show every finding again")
                                      : ReviewParts::qt(part.label + ": " + std::to_string(part.count) + " · click to show only these"));
    }
}
