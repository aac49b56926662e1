#pragma once

// The last block of the local machines screen: the approved tasks that wait for a free slot, in
// queue order, each with why it still waits, what secret it needs, whether it may use team slots,
// and whose it is. A row opens its task. An empty queue shows its heading and a line saying so.
// It follows the queue, the tasks and the machines (which change the reasons).

#include <TarvoZezuzoz/Models/Machines/QueueSectionRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>
#include <vector>

class AppState;
class KeyedWidgets;
class ThemedLabel;

class QueueSection final : public QWidget {
    Q_OBJECT

public:
    explicit QueueSection(AppState& state, QWidget* parent = nullptr);
    ~QueueSection() override;

    // The entries listed now, in order.
    const std::vector<QueueSectionRules::Entry>& entries() const { return m_entries; }

private:
    void refresh();
    QWidget* row(const QueueSectionRules::Entry& entry);
    QWidget* divider();
    void fill(QWidget& shown, const QueueSectionRules::Entry& entry);

    AppState& m_state;
    ThemedLabel* m_count;
    ThemedLabel* m_empty;
    QWidget* m_list;
    std::unique_ptr<KeyedWidgets> m_rows;
    std::vector<QueueSectionRules::Entry> m_entries;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
