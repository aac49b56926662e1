#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/RepositoriesSettings.h>

#include <TarvoZezuzoz/Components/ClickableRow.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/GoalEditor/RepoList.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/Views/Settings/MergeHoldBanner.h>
#include <TarvoZezuzoz/Views/Settings/OtherGitHubAccounts.h>
#include <TarvoZezuzoz/Views/Settings/RepoList.h>
#include <TarvoZezuzoz/Views/Settings/RepoScriptsDetail.h>
#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <variant>

using namespace SymbolLiterals;

namespace repositoriessettingsparts {

bool pinsNone(const Wire::OrgRepo&)
{
    return false;
}

const Wire::OrgRepo* repoNamed(const ZezuzozRecords& client, const std::string& name)
{
    for (const Wire::OrgRepo& repo : client.feed().repos())
        if (repo.name == name)
            return &repo;
    return nullptr;
}

std::string holdKey(const Wire::MergeHold* hold)
{
    return hold ? hold->repo + "|" + hold->reason + "|" + hold->by + "|" + std::to_string(hold->at) : std::string();
}

} // namespace repositoriessettingsparts

using namespace repositoriessettingsparts;

RepositoriesSettings::RepositoriesSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("RepositoriesSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    auto* pane = new SettingsPane(QStringLiteral("Repositories"),
                                  QStringLiteral("The ones the GitHub App is installed on come from GitHub: grant or remove its access there. Goals "
                                                 "pick from these. Click one for its worktree scripts. To hold merges in a hurry, use Stop the "
                                                 "line in the top bar."),
                                  m_pages);
    m_list = pane;
    m_pages->addWidget(pane);
    m_refresh = new QPushButton(Icons::icon("arrow.clockwise"_symbol, Theme::text, 12), QStringLiteral("Refresh"), pane);
    m_refresh->setObjectName(QStringLiteral("repos.refresh"));
    connect(m_refresh, &QPushButton::clicked, this, &RepositoriesSettings::refreshList);
    pane->setAccessory(m_refresh);
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("repos"), QStringLiteral("Connect to a factory to see its repositories.")}, pane);
    m_connected = new QWidget(m_body);
    auto* sections = new QVBoxLayout(m_connected);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);
    m_section = new SettingsSection(QStringLiteral("Repositories"), std::nullopt, m_connected);
    m_filter = new RepoList::SearchField(m_section);
    m_filter->setObjectName(QStringLiteral("repos.filter"));
    m_filter->setFixedWidth(240);
    connect(m_filter, &QLineEdit::textEdited, this, &RepositoriesSettings::refresh);
    m_section->setAccessory(m_filter);
    m_empty = new SettingsRow(QStringLiteral("No repositories yet"), QString(), m_section);
    m_empty->setObjectName(QStringLiteral("repos.empty"));
    m_section->addRow(m_empty);
    m_entries = std::make_unique<KeyedWidgets>(m_section->rows(), 1);
    m_addRow = new SettingsRow(QStringLiteral("Add a repository"), std::nullopt, m_section);
    m_addRow->setObjectName(QStringLiteral("repos.addRow"));
    m_adding = new QLineEdit(m_addRow);
    m_adding->setObjectName(QStringLiteral("repos.adding"));
    m_adding->setFixedWidth(240);
    m_adding->setPlaceholderText(QStringLiteral("owner/name, or its GitHub URL"));
    connect(m_adding, &QLineEdit::textEdited, this, &RepositoriesSettings::refresh);
    connect(m_adding, &QLineEdit::returnPressed, this, &RepositoriesSettings::add);
    m_addButton = new QPushButton(QStringLiteral("Add"), m_addRow);
    m_addButton->setObjectName(QStringLiteral("repos.add"));
    connect(m_addButton, &QPushButton::clicked, this, &RepositoriesSettings::add);
    m_addRow->trailing().addWidget(m_adding);
    m_addRow->trailing().addWidget(m_addButton);
    m_section->addRow(m_addRow);
    sections->addWidget(m_section);
    m_owners = new OtherGitHubAccounts(m_state, m_connected);
    sections->addWidget(m_owners);
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::reposChanged, &ZezuzozRecords::settingsChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

RepositoriesSettings::~RepositoriesSettings() = default;

void RepositoriesSettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    const bool signedIn = client.isSignedIn();
    m_refresh->setText(m_refreshing ? QStringLiteral("Refreshing\u2026") : QStringLiteral("Refresh"));
    m_refresh->setEnabled(signedIn && !m_refreshing);
    const bool shows = m_body->showFace();
    if (showStoredScripts())
        return;
    if (!shows)
        return;
    const auto& repos = client.feed().repos();
    const bool admin = client.isAdmin();
    m_section->titleLabel().setText(QString::fromStdString(SettingsRules::reposTitle(repos.size())));
    m_filter->setVisible(!repos.empty());
    m_filter->setCount(repos.size());
    m_empty->setVisible(repos.empty());
    m_empty->setDetail(QString::fromStdString(SettingsRules::noReposDetail(admin)));
    std::vector<std::string> keys;
    if (!repos.empty())
        for (const RepoList::Entry& entry : RepoList::entries(repos, m_filter->text().toStdString(), pinsNone)) {
            if (const auto* owner = std::get_if<RepoList::OwnerEntry>(&entry)) {
                keys.push_back(m_entries->versioned("owner:" + owner->owner, owner->owner));
                continue;
            }
            if (const auto* none = std::get_if<RepoList::NoMatchesEntry>(&entry)) {
                keys.push_back(m_entries->versioned("none:" + none->query, none->query));
                continue;
            }
            const Wire::OrgRepo& repo = std::get<RepoList::RepoEntry>(entry).repo;
            const std::string look = std::string(repo.source.rawValue()) + "|" + (client.scripts(repo.name) ? "s" : "") + "|" +
                                     holdKey(client.mergeHold(repo.name)) + "|" + (admin ? "1" : "0") + "|" +
                                     repo.ownerAvatarUrl.value_or(std::string()) + "|" + repo.description.value_or(std::string());
            keys.push_back(m_entries->versioned("repo:" + repo.name, look));
        }
    m_entries->show(keys, [this](const std::string& key) { return makeEntry(key.substr(0, key.rfind('#'))); });
    m_addRow->setVisible(admin);
    m_addButton->setEnabled(!SettingsRules::trimmedLine(m_adding->text().toStdString()).empty());
    m_owners->setVisible(client.githubApp().has_value() || !client.repoOwners().empty());
}

QWidget* RepositoriesSettings::makeEntry(const std::string& key)
{
    const auto colon = key.find(':');
    const std::string kind = key.substr(0, colon);
    const std::string text = key.substr(colon + 1);
    if (kind == "repo")
        return makeRepo(text);
    if (kind == "owner")
        return new RepoList::OwnerHeader(text, m_section);
    return new RepoList::NoMatches(text, m_section);
}

QWidget* RepositoriesSettings::makeRepo(const std::string& name)
{
    const ZezuzozRecords& client = m_state.factory();
    const Wire::OrgRepo* repo = repoNamed(client, name);
    if (!repo)
        return nullptr;
    // A click anywhere but on its buttons opens the repository's worktree scripts.
    auto* holder = new ClickableRow([this, name] { openScripts(name); }, m_section);
    holder->setObjectName(QStringLiteral("repos.row.") + QString::fromStdString(name));
    holder->setToolTip(QString::fromStdString("Open " + name + "'s worktree scripts"));
    auto* column = new QVBoxLayout(holder);
    settingsRowPadding(*holder, *column);
    column->setSpacing(6);
    auto* row = new RepoList::Row(*repo, holder);
    QHBoxLayout* line = &row->trailing();
    if (client.scripts(name)) {
        auto* chip = ThemedLabel::line(QStringLiteral("scripts"), Theme::textMuted, Theme::font(10.5, QFont::Medium), holder);
        chip->setToolTip(QStringLiteral("Has worktree scripts"));
        chip->setContentsMargins(6, 1, 6, 1);
        Theme::setStyleSheet(*chip, [](Scheme scheme) {
            return QStringLiteral("background: %1; border-radius: 8px;").arg(Theme::fill.in(scheme).name(QColor::HexArgb));
        });
        line->addWidget(chip);
    }
    auto* source = ThemedLabel::line(QString::fromStdString(SettingsRules::sourceText(repo->source)), Theme::textMuted, Theme::font(11), holder, QStringLiteral("repos.source"));
    line->addWidget(source);
    const Wire::MergeHold* held = client.mergeHold(name);
    if (!held) {
        auto* holdButton = new QPushButton(QStringLiteral("Hold merges\u2026"), holder);
        holdButton->setObjectName(QStringLiteral("repos.hold"));
        holdButton->setToolTip(QString::fromStdString("Stop every merge into " + name + ", across all goals, until the hold is lifted"));
        connect(holdButton, &QPushButton::clicked, this, [this, name] { hold(name); });
        line->addWidget(holdButton);
    }
    if (SettingsRules::removable(*repo, client.isAdmin())) {
        auto* removeButton = new QPushButton(holder);
        removeButton->setObjectName(QStringLiteral("repos.remove"));
        removeButton->setFlat(true);
        removeButton->setIcon(Icons::icon("minus.circle"_symbol, Theme::textMuted, 14));
        removeButton->setToolTip(QString::fromStdString("Remove " + name));
        connect(removeButton, &QPushButton::clicked, this, [this, name] { remove(name); });
        line->addWidget(removeButton);
    }
    line->addWidget(new SymbolView("chevron.right"_symbol, Theme::textFaint, 10, holder));
    column->addWidget(row);
    if (held) {
        auto* banner = new MergeHoldBanner(m_state, *held, [this, name] {
            m_state.factory().releaseMerges(name);
        }, holder);
        banner->setContentsMargins(38, 0, 0, 0);
        column->addWidget(banner);
    }
    return holder;
}

void RepositoriesSettings::add()
{
    ZezuzozRecords& client = m_state.factory();
    const std::string name = SettingsRules::trimmedLine(m_adding->text().toStdString());
    if (!client.isAdmin() || name.empty())
        return;
    if (m_state.send(Wire::ClientMessageReposAdd{name}))
        m_adding->clear();
    refresh();
}

void RepositoriesSettings::remove(const std::string& name)
{
    if (!SettingsConfirm::confirm(*this, QStringLiteral("Remove %1?").arg(QString::fromStdString(name)),
                                  QStringLiteral("Goals can no longer pick it, and the factory stops taking in its changes."), QStringLiteral("Remove")))
        return;
    if (ZezuzozRecords& client = m_state.factory(); client.isAdmin())
        m_state.send(Wire::ClientMessageReposRemove{name});
}

void RepositoriesSettings::refreshList()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_state.send(Wire::ClientMessageReposRefresh{});
    QTimer::singleShot(refreshingMilliseconds, this, [this] {
        m_refreshing = false;
        refresh();
    });
    refresh();
}

void RepositoriesSettings::hold(const std::string& repo)
{
    if (m_sheet)
        return;
    m_sheet = new HoldMergesSheet(QString::fromStdString(repo), [this, repo](const std::string& reason) {
                m_state.send(Wire::ClientMessageReposHoldMerges{repo, reason});
    }, window());
    m_sheet->open();
}

void RepositoriesSettings::openScripts(const std::string& repo)
{
    m_state.appDefaults().setString(SettingsRules::reposSelectedKey, repo);
    refresh();
}

void RepositoriesSettings::closeScripts()
{
    m_state.appDefaults().setString(SettingsRules::reposSelectedKey, "");
    refresh();
}

bool RepositoriesSettings::showStoredScripts()
{
    const ZezuzozRecords& client = m_state.factory();
    const bool signedIn = client.isSignedIn();
    const Wire::OrgRepo* repo = signedIn ? SettingsRules::selectedRepo(client.feed().repos(),
                                                                       m_state.appDefaults().string(SettingsRules::reposSelectedKey).value_or(std::string()),
                                                                       signedIn)
                                         : nullptr;
    if (m_detail && (!repo || m_detail->repo() != repo->name)) {
        m_pages->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!repo) {
        m_pages->setCurrentWidget(m_list);
        return false;
    }
    if (!m_detail) {
        m_detail = new RepoScriptsDetail(m_state, repo->name, [this] { closeScripts(); }, m_pages);
        m_pages->addWidget(m_detail);
    }
    m_pages->setCurrentWidget(m_detail);
    return true;
}
