#pragma once

// The settings sheet of one live machine: slots, team slots, lending, the load cap, plan limits
// against the agents' readings, tags and pausing. It edits a copy of the machine's settings, seeded
// once as it opens; what it shows of the machine itself (cores, load, readings, whether it is
// already paused) follows the live machine. "Save" sends the whole record as one
// "machine.settings" message and closes the sheet; a draft with problems, or a message the client
// could not hand over, sends nothing and keeps the sheet open with everything typed. "Cancel" and
// any other way of closing send nothing. Embedded in a settings page, it is a part of that page:
// it lays out without its own scroll, inset or width, has no "Cancel", and a save that went out
// marks "Saved" once the factory sends the machine back with the settings, or says why not, until
// the next edit, instead of closing.

#include <TarvoZezuzoz/Models/Machines/MachineSettingsRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;

class MachineSettingsSheet final : public QDialog {
    Q_OBJECT

public:
    enum class Layout { sheet, embedded };

    MachineSettingsSheet(AppState& state, std::string machineID, QWidget* parent = nullptr);
    MachineSettingsSheet(AppState& state, std::string machineID, Layout layout, QWidget* parent = nullptr);
    ~MachineSettingsSheet() override;

    const std::string& machineID() const { return m_machineID; }
    // The settings as edited so far.
    const MachineSettingsRules::SettingsDraft& draft() const { return m_draft; }
    // The machine as the client has it now; none once no machine has the id.
    const Wire::Machine* machine() const;

    bool embedded() const { return m_layout == Layout::embedded; }
    // What "Save" does: true only when the message went out, which closes the sheet (or, embedded,
    // waits for the factory's answer).
    bool save();
    bool showsSaved() const;

    // A sheet for an id no machine has stays hidden.
    void setVisible(bool visible) override;

private:
    struct Parts;

    void build();
    void buildHeader(QVBoxLayout& column);
    void buildSlots(QVBoxLayout& column);
    void buildPlanLimits(QVBoxLayout& column);
    void buildSummary(QVBoxLayout& column);
    void buildTags(QVBoxLayout& column);
    void buildPause(QVBoxLayout& column);
    void buildFooter(QVBoxLayout& outer);
    void fitToScreen();
    void refreshSoon();
    void refresh();
    void refreshSlots(const Wire::Machine& machine, const std::vector<MachineSettingsRules::Problem>& found);
    void refreshPause(const Wire::Machine& machine);
    // The plan limits' rows and the tag chips are kept by what they stand for: an update of the
    // machine makes only the rows of readings and tags that are new, so a row being edited stays.
    void refreshLimits(const Wire::Machine& machine);
    QWidget* makeLimits(const Wire::Machine& machine, const std::string& key);
    using DraftRefreshers = std::vector<std::function<void(const MachineSettingsRules::SettingsDraft&)>>;
    QWidget* makeMachineCap(const QString& title, const QString& name, std::optional<double> MachineSettingsRules::SettingsDraft::*cap,
                            DraftRefreshers& refreshers);
    QWidget* makeAccountLimits(const Wire::AgentUsage& usage, int index, DraftRefreshers& refreshers);
    void refreshSummary(const Wire::Machine& machine);
    void refreshTags(const Wire::Machine& machine);
    QWidget* makeDetectedTag(const std::string& tag);
    QWidget* makeOwnTag(const std::string& tag);
    void edit(const std::function<void(MachineSettingsRules::SettingsDraft&)>& change);
    // Embedded, after a save: "Saved" once the factory took the settings, else why it did not.
    void followAnswer();

    AppState& m_state;
    std::string m_machineID;
    bool m_awaitingAnswer = false;
    Layout m_layout = Layout::sheet;
    MachineSettingsRules::SettingsDraft m_draft;
    std::unique_ptr<Parts> m_parts;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
