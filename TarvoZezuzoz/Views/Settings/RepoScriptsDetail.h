#pragma once

// One repository's worktree scripts and prompt additions, in place of the Repositories pane's
// list: each script the runner runs around a task's worktree, the scripts' time-out and what is
// added to each agent role's prompt for the repository's tasks. An admin saves them in one
// "repos.scripts.set"; "Saved" shows once the factory holds what was sent, and a factory change
// under unsaved edits is said rather than taken. Back leads to the list.

#include <TarvoZezuzoz/Models/Settings/RepoScriptsRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class AppState;
class PromptEditor;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SettingsNote;
class ThemedLabel;

class RepoScriptsDetail final : public QWidget {
    Q_OBJECT

public:
    RepoScriptsDetail(AppState& state, std::string repo, std::function<void()> back, QWidget* parent = nullptr);
    ~RepoScriptsDetail() override;

    const std::string& repo() const { return m_repo; }
    const RepoScriptsRules::Editing& editing() const { return m_editing; }
    void save();
    void revert();
    void refresh();

private:
    RepoScriptsRules::Form reference() const;
    // The page's parts, top to bottom; showDraft and refresh then set their values.
    QWidget* buildScripts(QWidget& pane);
    QWidget* buildPrompts(QWidget& pane);
    QWidget* buildFooter(QWidget& pane);
    void showDraft();

    AppState& m_state;
    std::string m_repo;
    RepoScriptsRules::Editing m_editing;
    std::array<QPlainTextEdit*, 8> m_scripts{};
    QLineEdit* m_timeout = nullptr;
    std::array<PromptEditor*, 3> m_prompts{};
    SettingsNote* m_changedElsewhere = nullptr;
    ThemedLabel* m_status = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_save = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
