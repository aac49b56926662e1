#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Connectors/ConnectorSettings.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Models/Connectors/ConnectorDraft.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Connectors/ConnectorSheet.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace connectorsettingsparts {

QString paneText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace connectorsettingsparts

using namespace connectorsettingsparts;

// One connector: its kind, name, where it runs and what is set, and for an admin Edit… and a switch.
struct ConnectorRow final : QWidget {
    ConnectorRow(QWidget* parent) : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 11, 16, 11);
        line->setSpacing(10);
        icon = new SymbolView("terminal"_symbol, Theme::textFaint, 13, this);
        icon->setFixedWidth(18);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        name = new ThemedLabel(QString(), Theme::text, Theme::monospacedFont(12.5, QFont::DemiBold), this);
        detail = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), this);
        detail->setObjectName(QStringLiteral("connector.row.detail"));
        words->addWidget(name);
        words->addWidget(detail);
        edit = new QPushButton(QStringLiteral("Edit\u2026"), this);
        edit->setObjectName(QStringLiteral("connector.row.edit"));
        enabled = new QCheckBox(this);
        enabled->setObjectName(QStringLiteral("connector.row.enabled"));
        enabled->setAccessibleName(QStringLiteral("Enabled"));
        line->addWidget(icon);
        line->addLayout(words, 1);
        line->addSpacing(8);
        line->addWidget(edit);
        line->addWidget(enabled);
        setMinimumHeight(44);
    }

    void bind(const Wire::McpConnector& connector, bool admin)
    {
        shown = connector;
        setObjectName(QStringLiteral("connector.row.") + paneText(connector.name));
        icon->setSymbol(connector.transport.rawValue() == "http" ? "globe"_symbol : "terminal"_symbol);
        name->setText(paneText(connector.name));
        detail->setText(paneText(ConnectorRules::target(connector) + ConnectorRules::tags(connector)));
        edit->setVisible(admin);
        const QSignalBlocker quiet(enabled);
        enabled->setChecked(connector.enabled);
        enabled->setEnabled(admin);
    }

    Wire::McpConnector shown;
    SymbolView* icon;
    ThemedLabel* name;
    ThemedLabel* detail;
    QPushButton* edit;
    QCheckBox* enabled;
};

ConnectorSettings::ConnectorSettings(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("ConnectorSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->addWidget(new ThemedLabel(QStringLiteral("Connectors"), Theme::text, Theme::font(20, QFont::DemiBold), this));
    auto* subtitle = ThemedLabel::wrapped(QStringLiteral("MCP servers every factory session gets on every machine, beside Tarvo's own: Jira, Linear, your docs. "
                                                         "Their tokens stay on the factory and go only to runners."),
                                          Theme::textMuted, Theme::font(12.5), this);
    words->addWidget(subtitle);
    header->addLayout(words, 1);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("connectors.add"));
    m_add->setIcon(Icons::icon("plus"_symbol, Theme::text.in(Scheme::light), 12));
    connect(m_add, &QPushButton::clicked, this, [this] { edit(ConnectorDraft()); });
    header->addWidget(m_add, 0, Qt::AlignTop);
    column->addLayout(header);

    m_body = new SettingsFactoryBody(m_state.factory(),
        {QStringLiteral("connectors"), QStringLiteral("Connect to a factory to see its connectors."),
            QStringLiteral("Update this factory's tarvo-server to use connectors.")},
        this, [this] { return m_state.factory().connectors().has_value(); });
    m_section = new QWidget(m_body);
    m_section->setObjectName(QStringLiteral("connectors.section"));
    auto* section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    m_sectionTitle = new ThemedLabel(QString(), Theme::text, Theme::font(12.5, QFont::DemiBold), m_section);
    m_sectionTitle->setObjectName(QStringLiteral("connectors.title"));
    section->addWidget(m_sectionTitle);
    auto* box = new CardFrame(10, Theme::cardBG, Theme::stroke, m_section);
    m_rows = new QVBoxLayout(box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_empty = new QWidget(box);
    m_empty->setObjectName(QStringLiteral("connectors.empty"));
    auto* emptyRow = new QHBoxLayout(m_empty);
    emptyRow->setContentsMargins(16, 11, 16, 11);
    emptyRow->addWidget(new ThemedLabel(QStringLiteral("No connectors yet"), Theme::text, Theme::font(12.5), m_empty));
    emptyRow->addStretch(1);
    m_emptyDetail = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12.5), m_empty);
    m_emptyDetail->setObjectName(QStringLiteral("connectors.empty.detail"));
    emptyRow->addWidget(m_emptyDetail);
    m_rows->addWidget(m_empty);
    section->addWidget(box);
    m_caption = new ThemedLabel(QStringLiteral("Only admins can add, change or turn off connectors."), Theme::textMuted, Theme::font(11.5), m_section);
    m_caption->setObjectName(QStringLiteral("connectors.caption"));
    section->addWidget(m_caption);
    section->addStretch(1);
    m_body->setBody(*m_section);
    column->addWidget(m_body, 1);

    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::settingsChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::statusChanged});
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        if (name != QLatin1String("ConnectorSettings.demoEdit"))
            return;
        const QVariant wanted = details.value(QStringLiteral("name"));
        if (wanted.typeId() == QMetaType::QString)
            for (const Wire::McpConnector& connector : connectors())
                if (connector.name == wanted.toString().toStdString()) {
                    edit(ConnectorDraft(connector));
                    return;
                }
        edit(ConnectorDraft());
    });
    refresh();
}

ConnectorSettings::~ConnectorSettings() = default;

bool ConnectorSettings::isAdmin() const
{
    return m_state.factory().isAdmin();
}

const std::vector<Wire::McpConnector>& ConnectorSettings::connectors() const
{
    static const std::vector<Wire::McpConnector> none;
    return m_state.factory().connectors() ? *m_state.factory().connectors() : none;
}

void ConnectorSettings::refresh()
{
    const bool known = m_body->showFace();
    const bool admin = isAdmin();
    m_add->setVisible(known && admin);
    if (m_sheet)
        m_sheet->setTaken(ConnectorRules::taken(connectors(), m_sheet->draft().original));
    if (!known)
        return;
    const std::vector<Wire::McpConnector>& list = connectors();
    m_sectionTitle->setText(paneText(ConnectorRules::sectionTitle(list.size())));
    m_caption->setVisible(!admin);
    m_empty->setVisible(list.empty());
    m_emptyDetail->setText(admin ? QStringLiteral("Add one to give every session its tools.") : QStringLiteral("An admin adds them."));
    std::map<std::string, ConnectorRow*> kept;
    int position = 1;
    for (const Wire::McpConnector& connector : list) {
        ConnectorRow*& row = m_rowsByName[connector.name];
        if (!row) {
            row = new ConnectorRow(m_empty->parentWidget());
            const std::string name = connector.name;
            connect(row->edit, &QPushButton::clicked, this, [this, name] {
                for (const Wire::McpConnector& current : connectors())
                    if (current.name == name)
                        edit(ConnectorDraft(current));
            });
            connect(row->enabled, &QCheckBox::toggled, this, [this, name, row](bool on) {
                // The switch shows the factory's word until its next list comes.
                const QSignalBlocker quiet(row->enabled);
                row->enabled->setChecked(!on);
                switchConnector(name, on);
            });
        }
        row->bind(connector, admin);
        m_rows->removeWidget(row);
        m_rows->insertWidget(position++, row);
        kept[connector.name] = row;
        m_rowsByName.erase(connector.name);
    }
    for (auto& [name, row] : m_rowsByName) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rowsByName = std::move(kept);
}

void ConnectorSettings::edit(const ConnectorDraft& draft)
{
    if (m_sheet)
        return;
    const std::optional<std::string> original = draft.original;
    auto* sheet = new ConnectorSheet(draft, ConnectorRules::taken(connectors(), original),
                                     [this, original](const std::optional<Wire::McpConnector>& record) { return saveFromSheet(original, record); }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    if (QWidget* top = window(); top && top != this && top->isVisible())
        WindowSheet::present(*sheet, *top);
    else
        sheet->open();
}

bool ConnectorSettings::send(std::vector<Wire::McpConnector> connectors)
{
    return m_state.send(Wire::ClientMessageConnectorsSave{std::move(connectors)});
}

bool ConnectorSettings::saveFromSheet(const std::optional<std::string>& original, const std::optional<Wire::McpConnector>& record)
{
    std::optional<std::vector<Wire::McpConnector>> list = ConnectorRules::saved(connectors(), original, record);
    if (!list) {
        // Removed by someone else while it was open: deleting has nothing left to do, and saving
        // would bring it back behind their back.
        if (!record)
            return true;
        m_state.showToast("Someone removed this connector meanwhile: not saved", "exclamationmark.triangle", Palette::cancelled);
        return false;
    }
    return send(std::move(*list));
}

void ConnectorSettings::switchConnector(const std::string& name, bool enabled)
{
    if (isAdmin())
        send(ConnectorRules::switched(connectors(), name, enabled));
}
