#pragma once

// The Runner pane: this computer as one of the factory's machines (its name, whether its runner is
// connected, its version, update or check, the log, a rename, and below them the machine's own
// settings, the same form as on Machines), or, when it is not one yet, "Add this computer", which
// enrols it through the same runner and code path as the Machines screen.

#include <TarvoZezuzoz/Live/EnrolmentCodes.h>
#include <TarvoZezuzoz/Live/LocalRunner.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Machines/MachineSettingsSheet.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AppState;
class PrimaryButton;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RunnerCheckRow;
class SettingsNote;
class SettingsRow;
class SettingsFactoryBody;
class SettingsSection;
class ThemedLabel;
class RunnerSettings final : public QWidget {
    Q_OBJECT

public:
    // `runner` is the program this computer is enrolled with; by default the one beside the app.
    explicit RunnerSettings(AppState& state, QWidget* parent = nullptr);
    RunnerSettings(AppState& state, std::optional<QString> runner, QWidget* parent = nullptr);
    ~RunnerSettings() override;

    void rename();
    void addThisComputer();
    void refresh();
    MachineSettingsSheet* machineForm() const { return m_form; }
    LocalRunner& localRunner() { return m_runner; }

private:
    QWidget* buildThisComputer();
    QWidget* buildAddPage();
    void showPage(QWidget& page);
    void refreshThisComputer(const Wire::Machine& machine);
    void refreshUpdateArea(const Wire::Machine& machine);
    void added(const std::optional<QString>& error);

    AppState& m_state;
    LocalRunner m_runner;
    std::unique_ptr<EnrolmentCodes> m_codes;
    std::optional<QString> m_adding;
    std::optional<QString> m_addError;
    // The machine whose update check the page clears as it goes.
    std::optional<std::string> m_shownMachine;

    SettingsFactoryBody* m_body;
    QWidget* m_pages;
    QWidget* m_thisComputer;
    QWidget* m_elsewhere;
    SettingsRow* m_elsewhereRow;
    QWidget* m_addPage;

    ThemedLabel* m_name = nullptr;
    ThemedLabel* m_status = nullptr;
    QPushButton* m_whatsNew = nullptr;
    QPushButton* m_update = nullptr;
    SettingsNote* m_updateNote = nullptr;
    RunnerCheckRow* m_checkRow = nullptr;
    QVBoxLayout* m_updateArea = nullptr;
    QWidget* m_updateRow = nullptr;
    SettingsRow* m_nameRow = nullptr;
    QLineEdit* m_nickname = nullptr;
    QPushButton* m_renameButton = nullptr;
    QVBoxLayout* m_formSlot = nullptr;
    QPointer<MachineSettingsSheet> m_form;

    SettingsRow* m_addRow = nullptr;
    PrimaryButton* m_addButton = nullptr;
    SettingsNote* m_addProblem = nullptr;

    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
