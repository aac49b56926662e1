#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/OtherGitHubAccounts.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace SymbolLiterals;

OtherGitHubAccounts::OtherGitHubAccounts(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("OtherGitHubAccounts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("Other GitHub accounts"),
                                    QStringLiteral("Repos in another org (or someone's own account) come in once an admin approves it here and the "
                                                   "GitHub App is installed there."),
                                    this);
    layout->addWidget(m_section);
    m_none = new SettingsRow(QStringLiteral("None yet"), QString(), m_section);
    m_none->setObjectName(QStringLiteral("owners.none"));
    m_section->addRow(m_none);
    m_owners = std::make_unique<KeyedWidgets>(m_section->rows(), 1);
    m_approve = new SettingsRow(QStringLiteral("Approve an account"), std::nullopt, m_section);
    m_approve->setObjectName(QStringLiteral("owners.approveRow"));
    m_adding = new QLineEdit(m_approve);
    m_adding->setObjectName(QStringLiteral("owners.adding"));
    m_adding->setFixedWidth(220);
    m_adding->setPlaceholderText(QStringLiteral("An org or account's GitHub login"));
    connect(m_adding, &QLineEdit::textEdited, this, &OtherGitHubAccounts::refresh);
    connect(m_adding, &QLineEdit::returnPressed, this, &OtherGitHubAccounts::approve);
    m_approveButton = new QPushButton(QStringLiteral("Approve"), m_approve);
    m_approveButton->setObjectName(QStringLiteral("owners.approve"));
    connect(m_approveButton, &QPushButton::clicked, this, &OtherGitHubAccounts::approve);
    m_approve->trailing().addWidget(m_adding);
    m_approve->trailing().addWidget(m_approveButton);
    m_section->addRow(m_approve);
    m_settingsStep = makeStep(1, QStringLiteral("Make the app public"),
                              QStringLiteral("Once, in the app's Advanced settings on GitHub: GitHub only installs a private app on the account that owns it."));
    m_installStep = makeStep(2, QStringLiteral("Install it on the org"), QStringLiteral("Pick the org and its repos, then Refresh above."));
    for (const auto signal : {&ZezuzozRecords::settingsChanged, &ZezuzozRecords::reposChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

OtherGitHubAccounts::~OtherGitHubAccounts() = default;

void OtherGitHubAccounts::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    const auto& owners = client.repoOwners();
    const bool admin = client.isAdmin();
    m_none->setVisible(owners.empty());
    m_none->setDetail(QString::fromStdString(SettingsRules::noOtherAccountsDetail(client.org())));
    std::vector<std::string> keys;
    for (const std::string& owner : owners)
        keys.push_back(m_owners->versioned(owner, owner + "|" + SettingsRules::ownerRepoCount(client.feed().repos(), owner) + "|" + (admin ? "1" : "0")));
    m_owners->show(keys, [this](const std::string& key) { return makeOwner(key.substr(0, key.rfind('#'))); });
    m_approve->setVisible(admin);
    m_approveButton->setEnabled(!SettingsRules::trimmedLine(m_adding->text().toStdString()).empty());
    const auto& app = client.githubApp();
    m_settingsStep.row->setVisible(app.has_value());
    m_installStep.row->setVisible(app.has_value());
    if (app) {
        showStep(m_settingsStep, QStringLiteral("Open %1's settings").arg(QString::fromStdString(app->slug)), app->settingsUrl);
        showStep(m_installStep, QStringLiteral("Install on GitHub"), app->installUrl);
    }
}

QWidget* OtherGitHubAccounts::makeOwner(const std::string& login)
{
    const ZezuzozRecords& client = m_state.factory();
    auto* row = new QWidget(m_section);
    row->setObjectName(QStringLiteral("owners.row.") + QString::fromStdString(login));
    auto* line = new QHBoxLayout(row);
    settingsRowPadding(*row, *line);
    line->setSpacing(8);
    auto* icon = new SymbolView("building.2"_symbol, Theme::textMuted, 13, row);
    icon->setFixedWidth(16);
    line->addWidget(icon);
    line->addWidget(ThemedLabel::line(QString::fromStdString(login), Theme::text, Theme::monospacedFont(13), row));
    auto* count = ThemedLabel::line(QString::fromStdString(SettingsRules::ownerRepoCount(client.feed().repos(), login)), Theme::textMuted, Theme::font(11), row, QStringLiteral("owners.count"));
    line->addWidget(count);
    line->addStretch(1);
    if (client.isAdmin()) {
        auto* stopButton = new QPushButton(row);
        stopButton->setObjectName(QStringLiteral("owners.stop"));
        stopButton->setFlat(true);
        stopButton->setIcon(Icons::icon("minus.circle"_symbol, Theme::textMuted, 14));
        stopButton->setToolTip(QString::fromStdString("Stop adding " + login + "'s repos"));
        connect(stopButton, &QPushButton::clicked, this, [this, login] { stop(login); });
        line->addWidget(stopButton);
    }
    return row;
}

OtherGitHubAccounts::Step OtherGitHubAccounts::makeStep(int number, const QString& title, const QString& detail)
{
    Step step;
    step.row = new QWidget(m_section);
    step.row->setObjectName(QStringLiteral("owners.step%1").arg(number));
    auto* line = new QHBoxLayout(step.row);
    settingsRowPadding(*step.row, *line);
    line->setSpacing(10);
    auto* badge = ThemedLabel::line(QString::number(number), Theme::textMuted, Theme::font(11, QFont::DemiBold), step.row);
    badge->setFixedSize(18, 18);
    badge->setAlignment(Qt::AlignCenter);
    Theme::setStyleSheet(*badge, [](Scheme scheme) {
        return QStringLiteral("background: %1; border-radius: 9px;").arg(Theme::fill.in(scheme).name(QColor::HexArgb));
    });
    line->addWidget(badge, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(12.5, QFont::Medium), step.row));
    auto* text = ThemedLabel::wrapped(detail, Theme::textMuted, Theme::font(11.5), step.row);
    words->addWidget(text);
    line->addLayout(words, 1);
    step.open = new QPushButton(step.row);
    step.open->setObjectName(QStringLiteral("owners.step.open"));
    step.open->setFlat(true);
    step.open->setFont(Theme::font(12));
    line->addWidget(step.open, 0, Qt::AlignTop);
    m_section->addRow(step.row);
    return step;
}

void OtherGitHubAccounts::showStep(Step& step, const QString& button, const std::string& link)
{
    step.open->setText(button);
    // The factory names these pages: only https addresses open, and a step without one has no button.
    const QUrl address(QString::fromStdString(link));
    const bool opens = address.isValid() && address.scheme() == QStringLiteral("https");
    step.open->setVisible(opens);
    step.open->disconnect(this);
    if (opens)
        connect(step.open, &QPushButton::clicked, this, [this, address] { m_state.operations().openLink(address); });
}

void OtherGitHubAccounts::approve()
{
    ZezuzozRecords& client = m_state.factory();
    if (!client.isAdmin())
        return;
    const std::string login = SettingsRules::trimmedLine(m_adding->text().toStdString());
    if (login.empty())
        return;
    const auto owners = SettingsRules::approved(client.repoOwners(), login);
    if (!owners || m_state.send(Wire::ClientMessageReposOwnersSet{*owners}))
        m_adding->clear();
    refresh();
}

void OtherGitHubAccounts::stop(const std::string& login)
{
    if (!SettingsConfirm::confirm(*this, QStringLiteral("Stop adding %1's repos?").arg(QString::fromStdString(login)),
                                  QStringLiteral("The factory no longer takes in repositories from %1.").arg(QString::fromStdString(login)),
                                  QStringLiteral("Stop Adding")))
        return;
    if (ZezuzozRecords& client = m_state.factory(); client.isAdmin())
        m_state.send(Wire::ClientMessageReposOwnersSet{SettingsRules::without(client.repoOwners(), login)});
}
