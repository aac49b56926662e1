#pragma once

// The factory's display name, the first section of the Appearance pane. An admin sends a new
// name or drops it; the field then follows the name the factory announces. Typed text that was
// not sent is never replaced by an announcement, and a refused change says why and keeps it.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <QPointer>

#include <optional>
#include <string>

class AppState;
class QLineEdit;
class QPushButton;
class SettingsButtonRow;
class SettingsNote;
class SettingsRow;

class ZezuzozNameCard final : public QWidget {
    Q_OBJECT

public:
    explicit ZezuzozNameCard(AppState& state, QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }
    bool busy() const { return m_busy; }
    void save();
    void clear();
    void refresh();

private:
    void displayNameChanged();
    void finished(const std::optional<std::string>& problem);

    AppState& m_state;
    SettingsSection* m_section;
    QLineEdit* m_field;
    QPushButton* m_save;
    SettingsNote* m_tooLong;
    SettingsButtonRow* m_orgRow;
    SettingsNote* m_problem;
    SettingsNote* m_adminsOnly;
    // The display name the field last took from the factory.
    std::optional<std::string> m_taken;
    bool m_busy = false;
};
