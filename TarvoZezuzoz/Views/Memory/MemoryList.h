#pragma once

// The body of a goal's memory section: pickers for scope, kind and status (with each status's count),
// then the memories that pass, newest first, as one bordered list of rows kept by memory id. A memory
// the app was asked to point out is revealed (the filter moves to show it) and highlighted; the
// highlight is let go when the list goes, so a later visit starts plain.

#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>

#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppState;
class MemoryRow;
class QButtonGroup;
class QComboBox;
class QVBoxLayout;
class SidebarSchedule;
class ThemedLabel;

class MemoryList final : public QWidget {
    Q_OBJECT
public:
    MemoryList(AppState& state, MemoryFilter filter, bool showsScopePicker, QWidget* parent = nullptr);
    ~MemoryList() override;

    void flush();
    const MemoryFilter& filter() const { return m_filter; }
    std::vector<MemoryRow*> rows() const;

private:
    void refresh();
    void revealHighlight();
    void showPickers();
    void keepHiddenRows(const std::set<std::string>& shownIds);
    QWidget* divider(std::size_t index);

    AppState& m_state;
    MemoryFilter m_filter;
    SidebarSchedule* m_schedule;
    std::optional<std::string> m_revealed;
    QButtonGroup* m_scopes;
    QComboBox* m_kind;
    QComboBox* m_status;
    ThemedLabel* m_empty;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    std::map<std::string, MemoryRow*> m_rowById;
    std::vector<QWidget*> m_dividers;
};
