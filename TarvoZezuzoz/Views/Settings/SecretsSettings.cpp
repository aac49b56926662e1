#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/SecretsSettings.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace secretssettingsparts {

std::string secretKey(const Wire::RepoSecret& secret)
{
    return secret.repo + "/" + secret.name;
}

QLineEdit* secretField(const char* name, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(260);
    return field;
}

// Overwrites the text's characters before it is let go of, so the value does not linger in
// memory that is handed back.
void wipe(std::string& text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

} // namespace secretssettingsparts

using namespace secretssettingsparts;

SecretsSettings::SecretsSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("SecretsSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Secrets"),
                                  QStringLiteral("Environment variables each repository's sessions get on every machine. Their values stay on the "
                                                 "factory and go only to runners; this app never shows them again."),
                                  this);
    layout->addWidget(pane);
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("secrets"), QStringLiteral("Connect to a factory to see its secrets.")}, pane);
    m_connected = new QWidget(m_body);
    auto* sections = new QVBoxLayout(m_connected);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);
    m_section = new SettingsSection(QStringLiteral("Secrets"), std::nullopt, m_connected);
    m_none = new SettingsRow(QStringLiteral("No secrets yet"), QStringLiteral("Admins set them below."), m_section);
    m_none->setObjectName(QStringLiteral("secrets.none"));
    m_section->addRow(m_none);
    m_rows = std::make_unique<KeyedWidgets>(m_section->rows(), 1);
    sections->addWidget(m_section);
    sections->addWidget(makeForm());
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::reposChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::meChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, &SecretsSettings::demoPosted);
    m_ages = new ShownAges(
        m_state.clock(), m_state.factory(), [this] { m_refreshCall.schedule(); }, this);
    refresh();
}

SecretsSettings::~SecretsSettings() = default;

QWidget* SecretsSettings::makeForm()
{
    m_form = new SettingsSection(QStringLiteral("Set a secret"),
                                 QStringLiteral("A new name adds a secret; a listed one gets the new value. The value goes to the factory once and "
                                                "is never shown again."),
                                 m_connected);
    m_form->setObjectName(QStringLiteral("secrets.form"));
    auto* repoRow = new SettingsRow(QStringLiteral("Repository"), std::nullopt, m_form);
    m_repo = new QComboBox(repoRow);
    m_repo->setObjectName(QStringLiteral("secrets.repo"));
    m_repo->setFixedWidth(260);
    connect(m_repo, &QComboBox::currentIndexChanged, this, &SecretsSettings::check);
    repoRow->trailing().addWidget(m_repo);
    m_form->addRow(repoRow);
    auto* nameRow = new SettingsRow(QStringLiteral("Name"), QStringLiteral("The environment variable sessions get."), m_form);
    m_name = secretField("secrets.name", QStringLiteral("NPM_TOKEN"), nameRow);
    connect(m_name, &QLineEdit::textChanged, this, &SecretsSettings::check);
    nameRow->trailing().addWidget(m_name);
    m_form->addRow(nameRow);
    m_sendRow = new SettingsRow(QStringLiteral("Value"), std::nullopt, m_form);
    m_sendRow->setObjectName(QStringLiteral("secrets.valueRow"));
    m_value = secretField("secrets.value", QStringLiteral("Paste the value"), m_sendRow);
    // Shown as dots, never copied out, kept out of input-method history.
    m_value->setEchoMode(QLineEdit::Password);
    m_value->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_value->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_value, &QLineEdit::textChanged, this, &SecretsSettings::check);
    connect(m_value, &QLineEdit::returnPressed, this, &SecretsSettings::setSecret);
    m_set = new QPushButton(QStringLiteral("Set"), m_sendRow);
    m_set->setObjectName(QStringLiteral("secrets.set"));
    connect(m_set, &QPushButton::clicked, this, &SecretsSettings::setSecret);
    m_sendRow->trailing().addWidget(m_value);
    m_sendRow->trailing().addWidget(m_set);
    m_form->addRow(m_sendRow);
    return m_form;
}

void SecretsSettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    if (!m_body->showFace())
        return;
    const bool admin = client.isAdmin();
    const auto& secrets = client.feed().secrets();
    m_none->setVisible(secrets.empty());
    m_none->setDetail(admin ? QStringLiteral("Set one below.") : QStringLiteral("Admins set them."));
    std::vector<std::string> keys;
    for (const Wire::RepoSecret& secret : secrets)
        keys.push_back(m_rows->versioned(secretKey(secret), secret.updatedBy + "|" + std::to_string(secret.updatedAt) + (admin ? "|admin" : "")));
    m_rows->show(keys, [this](const std::string& key) { return makeRow(key.substr(0, key.rfind('#'))); });
    // The age goes into the row it stands in, so a row a person holds stays as it is.
    const LiveAdapter::Ages& ages = m_ages->fresh();
    for (std::size_t index = 0; index < secrets.size(); ++index)
        if (auto* row = static_cast<SettingsValueRow*>(m_rows->part(keys[index])))
            row->setValue(QString::fromStdString(secrets[index].repo + " \u00B7 set by @" + secrets[index].updatedBy + ", " + ages.ago(secrets[index].updatedAt)));

    const auto& repos = client.feed().repos();
    m_form->setVisible(admin && !repos.empty());
    QStringList names;
    for (const Wire::OrgRepo& repo : repos)
        names.push_back(QString::fromStdString(repo.name));
    QStringList shown;
    for (int index = 0; index < m_repo->count(); ++index)
        shown.push_back(m_repo->itemText(index));
    if (names != shown) {
        const QSignalBlocker quiet(m_repo);
        const QString picked = m_repo->currentText();
        m_repo->clear();
        m_repo->addItems(names);
        m_repo->setCurrentIndex(std::max(0, int(names.indexOf(picked))));
    }
    check();
}

QWidget* SecretsSettings::makeRow(const std::string& key)
{
    const ZezuzozRecords& client = m_state.factory();
    for (const Wire::RepoSecret& secret : client.feed().secrets()) {
        if (secretKey(secret) != key)
            continue;
        auto* row = new SettingsValueRow(QString::fromStdString(secret.name), QString(), m_section);
        row->setObjectName(QStringLiteral("secrets.row"));
        if (!client.isAdmin())
            return row;
        auto* replaceButton = new QPushButton(QStringLiteral("Replace\u2026"), row);
        replaceButton->setObjectName(QStringLiteral("secrets.replace"));
        replaceButton->setToolTip(QString::fromStdString("Set a new value for " + secret.name));
        connect(replaceButton, &QPushButton::clicked, this, [this, repo = secret.repo, name = secret.name] { replace(repo, name); });
        row->trailing().addWidget(replaceButton);
        auto* removeButton = new QPushButton(row);
        removeButton->setObjectName(QStringLiteral("secrets.delete"));
        removeButton->setFlat(true);
        removeButton->setIcon(Icons::icon("trash"_symbol, Theme::textMuted, 13));
        removeButton->setToolTip(QString::fromStdString("Delete " + secret.name));
        connect(removeButton, &QPushButton::clicked, this, [this, repo = secret.repo, name = secret.name] { remove(repo, name); });
        row->trailing().addWidget(removeButton);
        return row;
    }
    return nullptr;
}

void SecretsSettings::check()
{
    const std::string name = m_name->text().toStdString();
    std::string value = m_value->text().toStdString();
    const std::optional<std::string> problem = SettingsRules::secretProblem(name, value);
    m_sendRow->setDetail(problem ? std::optional(QString::fromStdString(*problem)) : std::nullopt, Theme::State::cancelled);
    m_set->setEnabled(SettingsRules::secretReady(m_repo->currentText().toStdString(), name, value));
    wipe(value);
}

void SecretsSettings::setSecret()
{
    ZezuzozRecords& client = m_state.factory();
    std::string value = m_value->text().toStdString();
    const std::string repo = m_repo->currentText().toStdString();
    const std::string name = m_name->text().toStdString();
    if (!client.isAdmin() || !SettingsRules::secretReady(repo, name, value)) {
        wipe(value);
        return;
    }
    Wire::ClientMessage message(Wire::ClientMessageSecretsSet{repo, name, value});
    wipe(value);
    const bool sent = m_state.sendAction(message);
    wipe(message.get<Wire::ClientMessageSecretsSet>()->value);
    if (!sent)
        return;
    m_value->clear();
    m_name->clear();
    check();
}

void SecretsSettings::demoPosted(const QString& name, const QVariant&, const QVariantMap& details)
{
    const bool formShows = m_body->currentWidget() == m_connected && !m_form->isHidden() && m_repo->currentIndex() >= 0;
    if (name == QLatin1String("SecretsSettings.demoAdd") && formShows) {
        m_name->clear();
        m_value->clear();
        m_name->setFocus();
    } else if (name == QLatin1String("SecretsSettings.demoSave") && formShows) {
        m_name->setText(details.value(QStringLiteral("name")).toString());
        m_value->setText(details.value(QStringLiteral("value")).toString());
        setSecret();
    }
}

void SecretsSettings::replace(const std::string& repo, const std::string& name)
{
    m_repo->setCurrentIndex(std::max(0, m_repo->findText(QString::fromStdString(repo))));
    m_name->setText(QString::fromStdString(name));
    m_value->clear();
    m_value->setFocus();
}

void SecretsSettings::remove(const std::string& repo, const std::string& name)
{
    if (!SettingsConfirm::confirm(*this, QStringLiteral("Delete %1?").arg(QString::fromStdString(name)),
                                  QStringLiteral("Sessions on %1 no longer get it. This can't be undone.").arg(QString::fromStdString(repo)),
                                  QStringLiteral("Delete")))
        return;
    if (ZezuzozRecords& client = m_state.factory(); client.isAdmin())
        m_state.sendAction(Wire::ClientMessage(Wire::ClientMessageSecretsDelete{repo, name}));
}
