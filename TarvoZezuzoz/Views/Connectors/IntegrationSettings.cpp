#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Connectors/IntegrationSettings.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace integrationsettingsparts {

QString paneWords(const std::string& text)
{
    return QString::fromStdString(text);
}

struct Tile {
    Symbol symbol;
    QColor color;
};

Tile tileOf(const Wire::IntegrationKind& kind)
{
    if (kind == Wire::IntegrationKind::slack)
        return {"number"_symbol, QColor(0xAF, 0x52, 0xDE)};
    if (kind == Wire::IntegrationKind::linear)
        return {"checklist"_symbol, QColor(0x58, 0x56, 0xD6)};
    if (kind == Wire::IntegrationKind::jira)
        return {"ticket"_symbol, QColor(0x00, 0x7A, 0xFF)};
    return {"link"_symbol, QColor(0x8E, 0x8E, 0x93)};
}

class KindTile final : public QWidget {
public:
    explicit KindTile(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }
    void setTile(Tile tile)
    {
        m_tile = tile;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, m_tile.color);
        painter.drawPixmap(QPointF(6, 6), Icons::pixmap(m_tile.symbol, Qt::white, 12, devicePixelRatioF()));
    }

private:
    Tile m_tile{"link"_symbol, Qt::gray};
};

} // namespace integrationsettingsparts

using namespace integrationsettingsparts;

// One integration: its row, and while expanded its fields, webhook address, notes and buttons.
class IntegrationRow final : public QWidget {
public:
    IntegrationRow(IntegrationSettings& pane, std::string kind, QWidget* parent) : QWidget(parent), m_pane(pane), m_kind(std::move(kind))
    {
        setObjectName(QStringLiteral("integration.") + paneWords(m_kind));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 11, 16, 11);
        line->setSpacing(10);
        m_tile = new KindTile(this);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        m_label = new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::DemiBold), this);
        m_status = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), this);
        m_status->setObjectName(QStringLiteral("integration.status"));
        words->addWidget(m_label);
        words->addWidget(m_status);
        m_switch = new QCheckBox(this);
        m_switch->setObjectName(QStringLiteral("integration.enabled"));
        m_switch->setAccessibleName(QStringLiteral("Enabled"));
        m_chevron = new QPushButton(this);
        m_chevron->setObjectName(QStringLiteral("integration.expand"));
        m_chevron->setFlat(true);
        m_chevron->setFixedSize(16, 16);
        line->addWidget(m_tile);
        line->addLayout(words, 1);
        line->addWidget(m_switch);
        line->addWidget(m_chevron);
        column->addLayout(line);
        m_details = new QWidget(this);
        m_details->setObjectName(QStringLiteral("integration.details"));
        m_detailsLayout = new QVBoxLayout(m_details);
        m_detailsLayout->setContentsMargins(16, 0, 16, 11);
        m_detailsLayout->setSpacing(12);
        m_fields = new QVBoxLayout;
        m_fields->setSpacing(12);
        m_detailsLayout->addLayout(m_fields);
        auto* webhook = new QVBoxLayout;
        webhook->setSpacing(4);
        webhook->addWidget(new ThemedLabel(QStringLiteral("Webhook URL"), Theme::text, Theme::font(12, QFont::Medium), m_details));
        auto* address = new QHBoxLayout;
        m_webhook = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(12), m_details);
        m_webhook->setObjectName(QStringLiteral("integration.webhook"));
        m_webhook->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* copy = new QPushButton(QStringLiteral("Copy"), m_details);
        copy->setObjectName(QStringLiteral("integration.copy"));
        address->addWidget(m_webhook, 1);
        address->addSpacing(8);
        address->addWidget(copy);
        webhook->addLayout(address);
        m_detailsLayout->addLayout(webhook);
        m_environment = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), m_details, QStringLiteral("integration.environment"));
        m_savedBy = new ThemedLabel(QString(), Theme::textFaint, Theme::font(11.5), m_details);
        m_savedBy->setObjectName(QStringLiteral("integration.savedBy"));
        m_detailsLayout->addWidget(m_environment);
        m_detailsLayout->addWidget(m_savedBy);
        m_buttons = new QWidget(m_details);
        auto* buttons = new QHBoxLayout(m_buttons);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addStretch(1);
        m_revert = new QPushButton(QStringLiteral("Revert"), m_buttons);
        m_revert->setObjectName(QStringLiteral("integration.revert"));
        m_save = new QPushButton(QStringLiteral("Save"), m_buttons);
        m_save->setObjectName(QStringLiteral("integration.save"));
        m_save->setDefault(true);
        buttons->addWidget(m_revert);
        buttons->addWidget(m_save);
        m_detailsLayout->addWidget(m_buttons);
        column->addWidget(m_details);

        connect(m_chevron, &QPushButton::clicked, this, [this] { m_pane.toggle(m_kind); });
        connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
            const QSignalBlocker quiet(m_switch);
            m_switch->setChecked(!on);
            m_pane.switchIntegration(m_kind, on);
        });
        connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_webhook->text()); });
        connect(m_revert, &QPushButton::clicked, this, [this] { m_pane.revert(m_kind); });
        connect(m_save, &QPushButton::clicked, this, [this] { m_pane.save(m_kind); });
    }

    void bind(const Wire::Integration& integration, bool admin, bool expanded, const IntegrationRules::Values& draft, const LiveAdapter::Ages& ages)
    {
        m_tile->setTile(tileOf(integration.kind));
        m_label->setText(paneWords(integration.label));
        const auto ago = [&ages](std::uint64_t at) {
            ages.keep(at);
            return DiffNotes::relativeTime(at, ages.now()).value_or("");
        };
        const IntegrationRules::Status status = IntegrationRules::status(integration, ago);
        m_status->setText(paneWords(status.text));
        m_status->setColor(status.tone == IntegrationRules::Tone::error ? Theme::State::cancelled
                           : status.tone == IntegrationRules::Tone::faint ? Theme::textFaint
                                                                          : Theme::textMuted);
        {
            const QSignalBlocker quiet(m_switch);
            m_switch->setChecked(integration.enabled);
        }
        m_switch->setEnabled(admin);
        m_chevron->setIcon(Icons::icon(expanded ? "chevron.down"_symbol : "chevron.right"_symbol, Theme::textFaint, 12));
        m_chevron->setToolTip(expanded ? QStringLiteral("Hide its settings") : QStringLiteral("Show its settings"));
        m_details->setVisible(expanded);
        bindFields(integration, admin, draft);
        m_webhook->setText(paneWords(IntegrationRules::webhookURL(integration, m_pane.server())));
        const auto environment = IntegrationRules::environmentNote(integration);
        m_environment->setVisible(environment.has_value());
        m_environment->setText(paneWords(environment.value_or("")));
        const bool saved = integration.updatedBy && integration.updatedAt;
        m_savedBy->setVisible(saved);
        if (saved)
            m_savedBy->setText(QStringLiteral("Saved by @") + paneWords(*integration.updatedBy) + QStringLiteral(" · ") + paneWords(ago(*integration.updatedAt)));
        m_buttons->setVisible(admin);
        m_revert->setEnabled(!draft.empty());
        m_save->setText(paneWords(IntegrationRules::saveLabel(integration)));
        m_save->setEnabled(IntegrationRules::saveEnabled(integration, draft));
    }

    QLineEdit* input(const std::string& field) const
    {
        const auto found = m_inputs.find(field);
        return found == m_inputs.end() ? nullptr : found->second;
    }

private:
    void bindFields(const Wire::Integration& integration, bool admin, const IntegrationRules::Values& draft)
    {
        std::vector<std::string> names;
        for (const Wire::IntegrationField& field : integration.fields)
            names.push_back(field.name + (field.secret ? "*" : ""));
        if (names != m_fieldNames) {
            m_fieldNames = names;
            while (QLayoutItem* item = m_fields->takeAt(0)) {
                if (QWidget* old = item->widget())
                    old->deleteLater();
                delete item;
            }
            m_inputs.clear();
            m_helps.clear();
            m_badges.clear();
            for (const Wire::IntegrationField& field : integration.fields)
                addField(field);
        }
        for (const Wire::IntegrationField& field : integration.fields) {
            const IntegrationRules::Input shown = IntegrationRules::input(integration, field);
            QLineEdit* edit = m_inputs.at(field.name);
            edit->setEnabled(admin);
            edit->setPlaceholderText(paneWords(shown.prompt));
            const auto typed = draft.find(field.name);
            const QString text = paneWords(typed != draft.end() ? typed->second : shown.text);
            if (!edit->hasFocus() && edit->text() != text)
                edit->setText(text);
            m_helps.at(field.name)->setText(paneWords(shown.help));
            m_badges.at(field.name)->setVisible(shown.fromEnvironment);
        }
    }

    void addField(const Wire::IntegrationField& field)
    {
        auto* box = new QWidget(m_details);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* labels = new QHBoxLayout;
        labels->setSpacing(6);
        labels->addWidget(new ThemedLabel(paneWords(field.label), Theme::text, Theme::font(12, QFont::Medium), box));
        auto* badge = new ThemedLabel(QStringLiteral("environment"), Theme::textFaint, Theme::font(10.5), box);
        badge->setObjectName(QStringLiteral("integration.field.environment"));
        labels->addWidget(badge);
        labels->addStretch(1);
        column->addLayout(labels);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("integration.field.") + paneWords(field.name));
        edit->setAccessibleName(paneWords(field.label));
        edit->setFont(Theme::monospacedFont(12.5));
        if (field.secret)
            edit->setEchoMode(QLineEdit::Password);
        column->addWidget(edit);
        auto* help = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), box);
        column->addWidget(help);
        m_fields->addWidget(box);
        m_inputs[field.name] = edit;
        m_helps[field.name] = help;
        m_badges[field.name] = badge;
        const std::string name = field.name;
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) { m_pane.setDraftValue(m_kind, name, text.toStdString()); });
    }

    IntegrationSettings& m_pane;
    std::string m_kind;
    KindTile* m_tile;
    ThemedLabel* m_label;
    ThemedLabel* m_status;
    QCheckBox* m_switch;
    QPushButton* m_chevron;
    QWidget* m_details;
    QVBoxLayout* m_detailsLayout;
    QVBoxLayout* m_fields;
    ThemedLabel* m_webhook;
    ThemedLabel* m_environment;
    ThemedLabel* m_savedBy;
    QWidget* m_buttons;
    QPushButton* m_revert;
    QPushButton* m_save;
    std::vector<std::string> m_fieldNames;
    std::map<std::string, QLineEdit*> m_inputs;
    std::map<std::string, ThemedLabel*> m_helps;
    std::map<std::string, ThemedLabel*> m_badges;
};

IntegrationSettings::IntegrationSettings(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this)),
      m_ages(new ShownAges(
          state.clock(), state.factory(), [this] { m_schedule->schedule(); }, this))
{
    setObjectName(QStringLiteral("IntegrationSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(new ThemedLabel(QStringLiteral("Integrations"), Theme::text, Theme::font(20, QFont::DemiBold), this));
    auto* subtitle = ThemedLabel::wrapped(QStringLiteral("Where requests come into the factory from: Slack's /tarvo, and Linear or Jira issues with the factory's "
                                                         "label. The bot answers back where they came from."),
                                          Theme::textMuted, Theme::font(12.5), this);
    column->addWidget(subtitle);
    m_body = new SettingsFactoryBody(m_state.factory(),
        {QStringLiteral("integrations"), QStringLiteral("Connect to a factory to see its integrations."),
            QStringLiteral("Update this factory's tarvo-server to set up integrations here.")},
        this, [this] { return m_state.factory().integrations().has_value(); });
    m_section = new QWidget(m_body);
    m_section->setObjectName(QStringLiteral("integrations.section"));
    auto* section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    section->addWidget(new ThemedLabel(QStringLiteral("Integrations"), Theme::text, Theme::font(12.5, QFont::DemiBold), m_section));
    auto* box = new CardFrame(10, Theme::cardBG, Theme::stroke, m_section);
    m_rows = new QVBoxLayout(box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    section->addWidget(box);
    m_caption = new ThemedLabel(QStringLiteral("Only admins can set up, change or turn off integrations."), Theme::textMuted, Theme::font(11.5), m_section);
    m_caption->setObjectName(QStringLiteral("integrations.caption"));
    section->addWidget(m_caption);
    section->addStretch(1);
    m_body->setBody(*m_section);
    column->addWidget(m_body, 1);

    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::settingsChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::statusChanged});
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == QLatin1String("IntegrationSettings.demoOpen") && object.typeId() == QMetaType::QString) {
            m_open.insert(object.toString().toStdString());
            m_schedule->schedule();
        }
    });
    refresh();
}

IntegrationSettings::~IntegrationSettings() = default;

bool IntegrationSettings::isAdmin() const
{
    return m_state.factory().isAdmin();
}

std::optional<std::string> IntegrationSettings::server() const
{
    if (!m_state.factory().server())
        return std::nullopt;
    return std::string(m_state.factory().server()->buffer());
}

const Wire::Integration* IntegrationSettings::integration(const std::string& kind) const
{
    if (!m_state.factory().integrations())
        return nullptr;
    for (const Wire::Integration& held : *m_state.factory().integrations())
        if (held.kind.rawValue() == kind)
            return &held;
    return nullptr;
}

void IntegrationSettings::toggle(const std::string& kind)
{
    if (!m_open.erase(kind))
        m_open.insert(kind);
    refresh();
}

void IntegrationSettings::setDraftValue(const std::string& kind, const std::string& field, const std::string& text)
{
    m_drafts[kind].insert_or_assign(field, text);
    m_sent.erase(kind);
    m_schedule->schedule();
}

void IntegrationSettings::revert(const std::string& kind)
{
    m_drafts.erase(kind);
    m_sent.erase(kind);
    refresh();
}

void IntegrationSettings::save(const std::string& kind)
{
    const Wire::Integration* held = integration(kind);
    if (!held || !isAdmin())
        return;
    const auto draft = m_drafts.find(kind);
    const IntegrationRules::Values values = draft == m_drafts.end() ? IntegrationRules::Values{} : draft->second;
    // A refused save keeps what was typed; one that went out gives way to the factory's answer.
    if (m_state.send(IntegrationRules::saveMessage(*held, values)))
        m_sent.insert(kind);
    m_schedule->schedule();
}

void IntegrationSettings::switchIntegration(const std::string& kind, bool enabled)
{
    if (const Wire::Integration* held = integration(kind); held && isAdmin())
        m_state.send(IntegrationRules::switchedMessage(*held, enabled));
}

void IntegrationSettings::refresh()
{
    if (!m_body->showFace())
        return;
    // The factory's list after a save: the drafts that went out gave their values and go.
    if (m_seen != *m_state.factory().integrations()) {
        m_seen = *m_state.factory().integrations();
        for (const std::string& kind : m_sent)
            m_drafts.erase(kind);
        m_sent.clear();
    }
    const bool admin = isAdmin();
    m_caption->setVisible(!admin);
    const LiveAdapter::Ages& ages = m_ages->fresh();
    std::map<std::string, IntegrationRow*> kept;
    int position = 0;
    for (const Wire::Integration& held : *m_state.factory().integrations()) {
        const std::string kind(held.kind.rawValue());
        IntegrationRow*& row = m_rowsByKind[kind];
        if (!row)
            row = new IntegrationRow(*this, kind, m_rows->parentWidget());
        const auto draft = m_drafts.find(kind);
        row->bind(held, admin, m_open.contains(kind), draft == m_drafts.end() ? IntegrationRules::Values{} : draft->second, ages);
        m_rows->removeWidget(row);
        m_rows->insertWidget(position++, row);
        kept[kind] = row;
        m_rowsByKind.erase(kind);
    }
    for (auto& [kind, row] : m_rowsByKind) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rowsByKind = std::move(kept);
}
