#pragma once

// The Repositories pane: the factory's repositories grouped by owner and searchable, an admin's
// add and (after confirming) remove of hand-added ones, Refresh, holding and lifting merges, and
// the other GitHub accounts the factory takes repositories from. Nothing changes here before the
// factory's answer; the add field keeps its text until the message has gone out.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Settings/MergeHoldBanner.h>
#include <TarvoZezuzoz/Views/Settings/RepoScriptsDetail.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class AppState;
class OtherGitHubAccounts;
class QLineEdit;
class QPushButton;
namespace RepoList {
class SearchField;
}
class QStackedWidget;
class SettingsFactoryBody;
class SettingsRow;
class SettingsSection;
class RepositoriesSettings final : public QWidget {
    Q_OBJECT

public:
    static constexpr int refreshingMilliseconds = 1500;

    explicit RepositoriesSettings(AppState& state, QWidget* parent = nullptr);
    ~RepositoriesSettings() override;

    void add();
    void remove(const std::string& name);
    void refreshList();
    void hold(const std::string& repo);
    // Opens a repository's worktree scripts in place of the list, and remembers it across launches.
    void openScripts(const std::string& repo);
    void closeScripts();
    RepoScriptsDetail* scriptsDetail() const { return m_detail; }
    HoldMergesSheet* holdSheet() const { return m_sheet; }
    void refresh();

private:
    QWidget* makeEntry(const std::string& key);
    QWidget* makeRepo(const std::string& name);

    // Shows the scripts of the stored repository when it is one of the factory's; true then.
    bool showStoredScripts();

    AppState& m_state;
    QStackedWidget* m_pages;
    QWidget* m_list;
    QPointer<RepoScriptsDetail> m_detail;
    QPushButton* m_refresh;
    bool m_refreshing = false;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    SettingsSection* m_section;
    RepoList::SearchField* m_filter;
    SettingsRow* m_empty;
    std::unique_ptr<KeyedWidgets> m_entries;
    SettingsRow* m_addRow;
    QLineEdit* m_adding;
    QPushButton* m_addButton;
    OtherGitHubAccounts* m_owners;
    QPointer<HoldMergesSheet> m_sheet;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
