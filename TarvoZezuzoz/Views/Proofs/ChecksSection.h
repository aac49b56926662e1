#pragma once

// The task page's checks card: every CI check of the pull request and, below, the checks that did
// not run on the machine that built the task, with what became of each (covered by CI, failed
// there, waived, still open). An open one can be waived with a note; while any is open, the card
// says auto-merge waits. It follows its task; rows are made again only when what they show changed.
// The waive sheet belongs to the window and holds the task's id and the check's command.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/Checks.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

// The section keeps a guarded pointer to its sheet, which needs the sheet whole.
#include <TarvoZezuzoz/Views/Proofs/WaiveCheckSheet.h>

class AppState;
class CardFrame;
class ThemedLabel;

class ChecksSection final : public QWidget {
    Q_OBJECT

public:
    ChecksSection(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // Opens the waive sheet for the not-run check with this command.
    WaiveCheckSheet* waive(const std::string& command);
    WaiveCheckSheet* sheet() const { return m_sheet; }

private:
    void refresh();

    AppState& m_state;
    std::string m_taskID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    ThemedLabel* m_summary;
    CardFrame* m_card;
    std::optional<KeyedWidgets> m_rows;
    ThemedLabel* m_note;
    QPointer<WaiveCheckSheet> m_sheet;
};

// One check that did not run: its icon, command, why and waiver lines, "View run" for a check CI
// settled, and "Waive…" while it is open.
class NotRunRow final : public QWidget {
    Q_OBJECT

public:
    NotRunRow(const Wire::TaskNotRun& check, bool first, QWidget* parent = nullptr);

signals:
    void waiveAsked();
    void runOpened(const QString& address);
};
