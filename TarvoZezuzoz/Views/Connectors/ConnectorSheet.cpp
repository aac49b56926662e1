#include <TarvoZezuzoz/Views/Connectors/ConnectorSheet.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace connectorsheetparts {

QString sheetText(const std::string& text)
{
    return QString::fromStdString(text);
}

QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setFont(Theme::monospacedFont(13));
    return edit;
}

} // namespace connectorsheetparts

using namespace connectorsheetparts;

ConnectorSheet::ConnectorSheet(ConnectorDraft draft, std::set<std::string> taken, Done done, QWidget* parent)
    : QDialog(parent), m_draft(std::move(draft)), m_taken(std::move(taken)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("ConnectorSheet"));
    setWindowTitle(m_draft.original ? QStringLiteral("Edit connector") : QStringLiteral("Add connector"));
    setFixedSize(520, 600);
    confirmDelete = [this] {
        QMessageBox ask(QMessageBox::Warning, QStringLiteral("Delete connector"),
                        QStringLiteral("Delete ") + sheetText(*m_draft.original) + QStringLiteral("? Sessions stop getting its tools."), QMessageBox::Cancel, this);
        QPushButton* remove = ask.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        ask.exec();
        return ask.clickedButton() == remove;
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setSpacing(10);
    buildServer(*form, *column);
    buildSecretsSection(*form, *column);
    buildSwitches(*form, *column);
    column->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    outer->addLayout(buildButtons());
    connectEdits();
    buildSecrets();
    check();
}

// The connector's name, how it runs, and the command or the URL that runs it.
void ConnectorSheet::buildServer(QWidget& form, QVBoxLayout& column)
{
    auto* first = new QFormLayout;
    m_name = field(QStringLiteral("connector.name"), QStringLiteral("jira"), &form);
    m_name->setText(sheetText(m_draft.name));
    m_name->setEnabled(!m_draft.original);
    first->addRow(QStringLiteral("Name"), m_name);
    m_transport = new QComboBox(&form);
    m_transport->setObjectName(QStringLiteral("connector.transport"));
    m_transport->addItem(QStringLiteral("A local command (stdio)"), QStringLiteral("stdio"));
    m_transport->addItem(QStringLiteral("A server at a URL (http)"), QStringLiteral("http"));
    m_transport->setCurrentIndex(m_draft.isHttp() ? 1 : 0);
    first->addRow(QStringLiteral("Runs as"), m_transport);
    column.addLayout(first);
    m_stdioFields = new QWidget(&form);
    auto* stdio = new QFormLayout(m_stdioFields);
    stdio->setContentsMargins(0, 0, 0, 0);
    m_command = field(QStringLiteral("connector.command"), QStringLiteral("npx"), m_stdioFields);
    m_command->setText(sheetText(m_draft.command));
    m_args = field(QStringLiteral("connector.args"), QStringLiteral("-y mcp-atlassian \"--config=/path with spaces\""), m_stdioFields);
    m_args->setText(sheetText(m_draft.args));
    stdio->addRow(QStringLiteral("Command"), m_command);
    stdio->addRow(QStringLiteral("Arguments"), m_args);
    column.addWidget(m_stdioFields);
    m_httpFields = new QWidget(&form);
    auto* http = new QFormLayout(m_httpFields);
    http->setContentsMargins(0, 0, 0, 0);
    m_url = field(QStringLiteral("connector.url"), QStringLiteral("https://mcp.example.com/mcp"), m_httpFields);
    m_url->setText(sheetText(m_draft.url));
    http->addRow(QStringLiteral("URL"), m_url);
    column.addWidget(m_httpFields);
    m_toolsFooter = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), &form);
    column.addWidget(m_toolsFooter);
}

// The environment variables or headers its secrets go in.
void ConnectorSheet::buildSecretsSection(QWidget& form, QVBoxLayout& column)
{
    m_secretsTitle = new QLabel(&form);
    m_secretsTitle->setFont(Theme::font(12.5, QFont::DemiBold));
    column.addWidget(m_secretsTitle);
    m_secretRows = new QVBoxLayout;
    column.addLayout(m_secretRows);
    m_addSecret = new QPushButton(&form);
    m_addSecret->setObjectName(QStringLiteral("connector.addSecret"));
    connect(m_addSecret, &QPushButton::clicked, this, [this] {
        ConnectorDraft::Secret secret;
        m_draft.secrets.push_back(secret);
        addSecretRow(secret);
        check();
    });
    column.addWidget(m_addSecret, 0, Qt::AlignLeft);
    column.addWidget(ThemedLabel::wrapped(
        QStringLiteral("Write-only: a stored value shows as \u201cset\u201d. Leave it blank to keep it, or type a new one to replace it."),
        Theme::textMuted, Theme::font(11.5), &form));
}

void ConnectorSheet::buildSwitches(QWidget& form, QVBoxLayout& column)
{
    m_enabled = new QCheckBox(QStringLiteral("Enabled"), &form);
    m_enabled->setObjectName(QStringLiteral("connector.enabled"));
    m_enabled->setChecked(m_draft.enabled);
    m_autoAllow = new QCheckBox(QStringLiteral("Allow its tools without asking"), &form);
    m_autoAllow->setObjectName(QStringLiteral("connector.autoAllow"));
    m_autoAllow->setChecked(m_draft.autoAllow);
    column.addWidget(m_enabled);
    column.addWidget(m_autoAllow);
    column.addWidget(ThemedLabel::wrapped(
        QStringLiteral("Unattended sessions use its tools without stopping for permission. Off: Claude's auto mode decides each call."),
        Theme::textMuted, Theme::font(11.5), &form));
}

// Delete for a connector that exists, the problem that holds Save back, Cancel and Save.
QLayout* ConnectorSheet::buildButtons()
{
    auto* bar = new QHBoxLayout;
    if (m_draft.original) {
        auto* remove = new QPushButton(QStringLiteral("Delete"), this);
        remove->setObjectName(QStringLiteral("connector.delete"));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this, &ConnectorSheet::remove);
        bar->addWidget(remove);
    }
    m_problem = ThemedLabel::line(QString(), Theme::State::cancelled, Theme::font(12), this, QStringLiteral("connector.problem"));
    bar->addWidget(m_problem, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("connector.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(m_draft.original ? QStringLiteral("Save") : QStringLiteral("Add"), this);
    m_save->setObjectName(QStringLiteral("connector.save"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &ConnectorSheet::save);
    bar->addWidget(cancel);
    bar->addWidget(m_save);
    return bar;
}

// Each field's edit goes into the draft; the ones a problem can follow from check again.
void ConnectorSheet::connectEdits()
{
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.name = text.toStdString();
        check();
    });
    connect(m_command, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.command = text.toStdString();
        check();
    });
    connect(m_args, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.args = text.toStdString(); });
    connect(m_url, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.url = text.toStdString();
        check();
    });
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { m_draft.enabled = on; });
    connect(m_autoAllow, &QCheckBox::toggled, this, [this](bool on) { m_draft.autoAllow = on; });
    connect(m_transport, &QComboBox::currentIndexChanged, this, &ConnectorSheet::transportPicked);
}

void ConnectorSheet::buildSecrets()
{
    while (QLayoutItem* item = m_secretRows->takeAt(0)) {
        if (QWidget* row = item->widget())
            row->deleteLater();
        delete item;
    }
    for (const ConnectorDraft::Secret& secret : m_draft.secrets)
        addSecretRow(secret);
}

void ConnectorSheet::addSecretRow(const ConnectorDraft::Secret& secret)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("connector.secret"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* key = new QLineEdit(row);
    key->setObjectName(QStringLiteral("connector.secret.key"));
    key->setAccessibleName(QStringLiteral("Name"));
    key->setFont(Theme::monospacedFont(12.5));
    key->setPlaceholderText(m_draft.isHttp() ? QStringLiteral("Authorization") : QStringLiteral("JIRA_API_TOKEN"));
    key->setText(sheetText(secret.key));
    key->setEnabled(!secret.stored);
    auto* value = new QLineEdit(row);
    value->setObjectName(QStringLiteral("connector.secret.value"));
    value->setAccessibleName(QStringLiteral("Value"));
    value->setEchoMode(QLineEdit::Password);
    value->setPlaceholderText(secret.stored ? QStringLiteral("set") : QStringLiteral("value"));
    auto* remove = new QPushButton(row);
    remove->setObjectName(QStringLiteral("connector.secret.remove"));
    remove->setFlat(true);
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setIcon(Icons::icon("minus.circle"_symbol, Theme::textMuted.in(Scheme::light), 14));
    line->addWidget(key, 1);
    line->addWidget(value, 1);
    line->addWidget(remove);
    m_secretRows->addWidget(row);
    const QUuid id = secret.id;
    const auto edit = [this, id](auto change) {
        if (ConnectorDraft::Secret* held = m_draft.secret(id))
            change(*held);
        check();
    };
    connect(key, &QLineEdit::textEdited, this, [edit](const QString& text) { edit([&](ConnectorDraft::Secret& held) { held.key = text.toStdString(); }); });
    connect(value, &QLineEdit::textEdited, this, [edit](const QString& text) { edit([&](ConnectorDraft::Secret& held) { held.value = text.toStdString(); }); });
    connect(remove, &QPushButton::clicked, this, [this, id, row] {
        m_draft.removeSecret(id);
        m_secretRows->removeWidget(row);
        row->deleteLater();
        check();
    });
}

void ConnectorSheet::transportPicked()
{
    m_draft.transport = m_transport->currentData().toString() == QLatin1String("http") ? Wire::McpTransport::http : Wire::McpTransport::stdio;
    m_draft.transportChanged();
    buildSecrets();
    check();
}

void ConnectorSheet::setTaken(std::set<std::string> taken)
{
    m_taken = std::move(taken);
    check();
}

void ConnectorSheet::check()
{
    const bool http = m_draft.isHttp();
    m_stdioFields->setVisible(!http);
    m_httpFields->setVisible(http);
    m_secretsTitle->setText(http ? QStringLiteral("Headers") : QStringLiteral("Environment variables"));
    m_addSecret->setText(http ? QStringLiteral("Add Header") : QStringLiteral("Add Variable"));
    m_toolsFooter->setText(sheetText(ConnectorRules::toolsFooter(ConnectorRules::trimmed(m_draft.name))));
    const auto problem = this->problem();
    m_problem->setText(problem ? sheetText(*problem) : QString());
    m_save->setEnabled(!problem);
}

void ConnectorSheet::save()
{
    if (problem())
        return;
    if (m_done(m_draft.connector()))
        accept();
}

void ConnectorSheet::remove()
{
    if (!confirmDelete())
        return;
    if (m_done(std::nullopt))
        accept();
}
