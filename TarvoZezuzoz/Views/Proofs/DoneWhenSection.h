#pragma once

// The task page's "Done when" card: the heading with how many criteria are proven and the proof
// meter, the sentence naming who owes the proofs before building starts, one row per criterion and
// the add-a-check row. It follows its task in place; rows stay by place in the list, so an open
// attest form, a selection or a playing proof survives an update.
// A long list is made and brought up to date a slice of rows per turn of the event loop, so that a
// task of hundreds of criteria does not hold the window still while all of them are made or all
// their proofs arrive; `filling` says rows are still to come or to follow their criteria, and
// `filled` is sent once the last has.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <chrono>

#include <cstddef>
#include <string>
#include <vector>

class AppState;
class QPaintEvent;
class CriteriaGroup;
class CriterionRow;
class ProofMeter;
class ThemedLabel;

class DoneWhenSection final : public QWidget {
    Q_OBJECT

public:
    // The card comes with this many rows made; later turns make or bring up to date at least one,
    // each turn more while its budget lasts.
    static constexpr int firstRows = 4;
    static constexpr std::chrono::milliseconds turnBudget{2};

    // A budget of none makes each turn's rows as few as it may, however fast the machine.
    DoneWhenSection(AppState& state, std::string taskID, QWidget* parent = nullptr,
                    std::chrono::milliseconds budget = turnBudget);
    // Rows stand in groups of this many, each group a widget of its own.
    static constexpr std::size_t rowsPerGroup = 16;

    // The row of criterion `index`; none while it is still to be made.
    CriterionRow* row(std::size_t index) const;
    ProofMeter& meter() const { return *m_meter; }
    bool filling() const { return m_filling; }

signals:
    void filled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showRows(const ZezuzozTask& task);
    bool firstRowsReachPastView() const;
    void holdLayouts(bool held);
    void addGroup();
    void dropGroupsFrom(std::size_t kept);

    AppState& m_state;
    std::string m_taskID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    ThemedLabel* m_count;
    ProofMeter* m_meter;
    ThemedLabel* m_builder;
    QWidget* m_card;
    std::vector<CriteriaGroup*> m_groups;
    QWidget* m_addCheck;
    bool m_filling = false;
    bool m_made = false;
    bool m_painted = false;
    bool m_waitsForPaint = false;
    std::chrono::milliseconds m_budget;
};
