#pragma once

// The Appearance pane: the factory's name (its card) and icon, for everyone in the factory. An
// admin chooses or drops an image; the file is checked before it is sent (its size before it is
// read, then that it decodes as an image of any format the decoder reads, and its pixel size), and
// the preview changes only when the factory announces the new icon.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class IconPreview;
class QPushButton;
class SettingsFactoryBody;
class SettingsNote;
class SettingsRow;
class SettingsSection;

class AppearanceSettings final : public QWidget {
    Q_OBJECT

public:
    explicit AppearanceSettings(AppState& state, QWidget* parent = nullptr);
    ~AppearanceSettings() override;

    bool busy() const { return m_busy; }
    // Checks the file and sends it; does nothing while a request runs or for a non-admin.
    void upload(const QString& path);
    void remove();
    void refresh();
    // Why a file may not be sent; none when it may.
    static std::optional<std::string> check(const QString& path);

private:
    void choose();
    void finished(const std::optional<std::string>& problem);

    AppState& m_state;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    SettingsSection* m_icon;
    IconPreview* m_preview;
    SettingsRow* m_iconRow;
    QPushButton* m_remove;
    QPushButton* m_choose;
    SettingsNote* m_adminsOnly;
    bool m_busy = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
