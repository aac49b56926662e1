#pragma once

// The Prompts pane: the factory's additions to every session's prompt, one text per role. Every
// member reads them; an admin edits a draft and Save sends all three in one message. The draft is
// the admin's: the factory's next prompts replace it only while it holds no unsaved edits, and
// "Saved" shows only once the factory holds exactly what was sent.

#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>
#include <vector>

class AppState;
class PromptEditor;
class QLabel;
class QPushButton;
class SettingsFactoryBody;
class SettingsNote;
class ThemedLabel;

class PromptSettings final : public QWidget {
    Q_OBJECT

public:
    explicit PromptSettings(AppState& state, QWidget* parent = nullptr);
    ~PromptSettings() override;

    const SettingsRules::PromptEditing& editing() const { return m_editing; }
    PromptEditor& editor(int role) const { return *m_editors.at(std::size_t(role)); }
    void save();
    void revert();
    void refresh();

private:
    Wire::PromptAdditions reference() const;
    void showDraft();

    AppState& m_state;
    SettingsRules::PromptEditing m_editing;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    std::vector<PromptEditor*> m_editors;
    SettingsNote* m_changedElsewhere;
    QWidget* m_lock;
    ThemedLabel* m_saved;
    QPushButton* m_revert;
    QPushButton* m_save;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
