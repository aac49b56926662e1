#pragma once

// The filter bar: a chip per kind the rows hold, a divider, the severities, a divider, the
// hide-fixed chip, then the removable chips of a status and (behind a divider of its own) an area
// filter, shown while those are on; the search stands at its end. Its chips are made again only when
// the rows' kinds change; a filter change sets their state, texts and visibility in place, so the
// chip under the pointer stays.

#include "FindingsChip.h"
#include "FindingsDivider.h"
#include "FindingsPanels.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class FlowLayout;
class QBoxLayout;
class QHBoxLayout;
class QLayout;

class FindingsFilterBar final : public QWidget {
public:
    FindingsFilterBar(QWidget& search, FindingsChange change, bool narrow, QWidget* parent);

    // In a narrow explorer the kind and severity chips take a line, and the other chips and the
    // search field the line under it, so the bar is no wider than its card.
    void setNarrow(bool narrow);
    // The rows the chips are for: the kinds they hold and the fixed ones they count.
    void setRows(const std::vector<FindingsRules::Row>& recent);
    void bind(const FindingsRules::Filters& filters);

private:
    struct Chips {
        std::vector<std::pair<Wire::FindingKind, FindingsChip*>> kinds;
        std::vector<std::pair<Wire::Severity, FindingsChip*>> severities;
        FindingsChip* hideFixed = nullptr;
        FindingsChip* status = nullptr;
        std::optional<FindingsDivider> tailDivider;
        std::optional<FindingsDivider> areaDivider;
        FindingsChip* area = nullptr;
    };

    void make(const std::vector<Wire::FindingKind>& kinds);
    void layOutLines();
    FindingsChip* chip(QLayout& into, const std::string& label, FindingsChip::Look look, FindingsEdit edit);

    QWidget& m_search;
    FindingsChange m_change;
    bool m_narrow;
    QBoxLayout* m_lines = nullptr;
    // The kind and severity chips, wrapping onto a second line where even a line of their own is too narrow.
    FlowLayout* m_row = nullptr;
    QHBoxLayout* m_tail = nullptr;
    std::vector<Wire::FindingKind> m_kinds;
    std::optional<Chips> m_chips;
    QString m_fixedLabel;
};
