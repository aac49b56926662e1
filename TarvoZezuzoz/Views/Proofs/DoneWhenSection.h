#pragma once

// The task page's "Done when" card: the heading with how many criteria are proven and the proof
// meter, the sentence naming who owes the proofs before building starts, one row per criterion and
// the add-a-check row. It follows its task in place; rows stay by place in the list, so an open
// attest form, a selection or a playing proof survives an update.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class CriterionRow;
class ProofMeter;
class ThemedLabel;

class DoneWhenSection final : public QWidget {
    Q_OBJECT

public:
    DoneWhenSection(AppState& state, std::string taskID, QWidget* parent = nullptr);

    CriterionRow* row(std::size_t index) const;
    ProofMeter& meter() const { return *m_meter; }

private:
    void refresh();

    AppState& m_state;
    std::string m_taskID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    ThemedLabel* m_count;
    ProofMeter* m_meter;
    ThemedLabel* m_builder;
    QWidget* m_card;
    std::optional<KeyedWidgets> m_rows;
    QWidget* m_addCheck;
};
