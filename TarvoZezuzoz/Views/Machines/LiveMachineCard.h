#pragma once

// One machine of the signed-in factory as a card: its header (icon, name, status chip, owner,
// system and runner version, the more menu), its tags, the runner's update, its meters, its factory
// slots and pause, its sessions and its agents. It reads the machine from the client on every
// change it follows and hides itself while no machine has its id. Renaming and removing are asked
// in dialogs of its own; everything it does goes to the factory as client messages. A rename or new
// settings the factory refuses or never answers is said under the header.

#include <TarvoZezuzoz/Views/Machines/MachineRenameDialog.h>
#include <TarvoZezuzoz/Views/Machines/MachineSettingsSheet.h>

#include <TarvoKit/Wire/Machines.h>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>

class AppState;
class ZezuzozRecords;
class LiveMachineCardHeader;
class MachineCardMenu;
class MachineFactoryRow;
class MachineTagChips;
class QGraphicsOpacityEffect;
class QLabel;
class RunnerChangesPresenter;
class RunnerUpdateRow;

class LiveMachineCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr double offlineOpacity = 0.8;
    static constexpr int padding = 18;
    static constexpr int sectionSpacing = 14;
    static constexpr double cornerRadius = 14;
    // The app defaults' key naming the machine whose settings open by themselves.
    static constexpr std::string_view settingsKey = "machineSettings";

    LiveMachineCard(AppState& state, std::string machineID, QWidget* parent = nullptr);
    ~LiveMachineCard() override;

    const std::string& machineID() const { return m_machineID; }
    // Reads the machine again now rather than on the event loop's next pass.
    void refresh();
    // The card's opacity as drawn: faded while the machine is offline and its runner not updating.
    double shownOpacity() const;

    // What the menu's items open, for the machine as it is now.
    void openSettings();
    void startRename();
    void confirmRemove();
    void showChanges();
    // The dialogs while they are open; none otherwise.
    MachineRenameDialog* renameDialog() const { return m_renameDialog; }
    QMessageBox* removeDialog() const { return m_removeDialog; }
    MachineSettingsSheet* settingsSheet() const { return m_settingsSheet; }
    RunnerChangesPresenter& changes() const { return *m_changes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildUpdateBox();
    void removeConfirmed(const std::string& machineID);
    void openSettingsAsked();
    void refreshChangeProblem(const ZezuzozRecords& factory, const Wire::Machine& machine);

    AppState& m_state;
    std::string m_machineID;
    LiveMachineCardHeader* m_header = nullptr;
    MachineTagChips* m_tags = nullptr;
    QWidget* m_updateBox = nullptr;
    RunnerUpdateRow* m_update = nullptr;
    MachineFactoryRow* m_factory = nullptr;
    QLabel* m_changeProblem = nullptr;
    RunnerChangesPresenter* m_changes = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<MachineRenameDialog> m_renameDialog;
    QPointer<QMessageBox> m_removeDialog;
    QPointer<MachineSettingsSheet> m_settingsSheet;
    // The defaults may open the settings once, when the card first shows its machine.
    bool m_settingsAskChecked = false;
};
