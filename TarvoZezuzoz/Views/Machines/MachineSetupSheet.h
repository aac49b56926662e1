#pragma once

// The set-up sheet of one machine of the local model: how many sessions it runs at once, how many
// of its slots teammates' work may use, whether idle slots are lent, the load above which
// teammates' tasks stop starting there, and the usage limits of the accounts it works for, with a
// summary of when it stops taking new work. It edits a private working copy, seeded once as it
// opens; the model changes only when the primary button saves the copy. A copy the model refuses
// (no name, or a name another machine has) keeps the sheet open with everything typed and the
// reason shown, and the primary button stays off while the reason holds. Cancel and Escape drop
// the copy.
//
// While the sheet is open, what it does not edit (the sessions running, the load, the status) keeps
// following the machine in the model, so a save never takes back a session started meanwhile.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AppState;
class QVBoxLayout;

class MachineSetupSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 600;
    static constexpr int sheetHeight = 720;

    MachineSetupSheet(AppState& state, MachineSheet sheet, QWidget* parent = nullptr);
    ~MachineSetupSheet() override;

    const MachineSheet& sheet() const { return m_sheet; }
    // The working copy as edited so far.
    const Machine& machine() const { return m_machine; }
    // Why the copy cannot be saved now; none while it can.
    const std::optional<std::string>& refusal() const { return m_refusal; }

    // What the primary button does: true when the model took the copy, which closes the sheet.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Parts;

    void build();
    QWidget* buildHeader();
    QWidget* buildSlots();
    QWidget* buildLimits();
    QWidget* buildSummary();
    QWidget* buildFooter();
    void edit(const std::function<void(Machine&)>& change);
    void followModel();
    void refresh();
    void refreshSlots();
    void refreshLimits();
    void refreshSummary();
    void refreshFooter();
    void fitContent();

    AppState& m_state;
    const MachineSheet m_sheet;
    Machine m_machine;
    // The id the copy had as the sheet opened, and whether the model held that machine then.
    const std::string m_openedID;
    const bool m_openedOnModel;
    std::optional<std::string> m_refusal;
    std::unique_ptr<Parts> m_parts;
    CoalescedCall m_followCall{*this, [this] { followModel(); }};
    CoalescedCall m_fitCall{*this, [this] { fitContent(); }};
};
