#include <TarvoZezuzoz/Views/Settings/ZezuzozNameCard.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

ZezuzozNameCard::ZezuzozNameCard(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("ZezuzozNameCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("Name"), std::nullopt, this);
    layout->addWidget(m_section);
    auto* row = new SettingsRow(QStringLiteral("Zezuzoz name"), std::nullopt, m_section);
    m_field = new QLineEdit(row);
    m_field->setObjectName(QStringLiteral("name.field"));
    m_field->setFixedWidth(220);
    connect(m_field, &QLineEdit::textEdited, this, &ZezuzozNameCard::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, &ZezuzozNameCard::save);
    m_save = new QPushButton(QStringLiteral("Save"), row);
    m_save->setObjectName(QStringLiteral("name.save"));
    connect(m_save, &QPushButton::clicked, this, &ZezuzozNameCard::save);
    row->trailing().addWidget(m_field);
    row->trailing().addWidget(m_save);
    m_section->addRow(row);
    m_tooLong = new SettingsNote(QString::fromStdString(SettingsRules::tooLongNote()), "exclamationmark.triangle"_symbol, Theme::State::cancelled, m_section);
    m_tooLong->setObjectName(QStringLiteral("name.tooLong"));
    m_section->addRow(m_tooLong);
    m_orgRow = new SettingsButtonRow(QStringLiteral("GitHub organization"), QStringLiteral("Use Org Name"), m_section);
    m_orgRow->setObjectName(QStringLiteral("name.useOrgName"));
    connect(&m_orgRow->button(), &QPushButton::clicked, this, &ZezuzozNameCard::clear);
    m_section->addRow(m_orgRow);
    m_problem = new SettingsNote(QString(), "exclamationmark.triangle"_symbol, Theme::State::cancelled, m_section);
    m_problem->setObjectName(QStringLiteral("name.problem"));
    m_problem->hide();
    m_section->addRow(m_problem);
    m_adminsOnly = adminsOnlyNote(m_section);
    m_section->addRow(m_adminsOnly);
    const ZezuzozRecords& factory = m_state.factory();
    m_taken = factory.displayName();
    m_field->setText(QString::fromStdString(m_taken.value_or("")));
    connect(&factory, &ZezuzozRecords::factoryChanged, this, &ZezuzozNameCard::displayNameChanged);
    connect(&factory, &ZezuzozRecords::meChanged, this, &ZezuzozNameCard::refresh);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name != QStringLiteral("ZezuzozNameCard.demo") || object.typeId() != QMetaType::QString || !m_state.factory().isAdmin())
            return;
        if (object.toString() == QStringLiteral("clear"))
            return clear();
        m_field->setText(object.toString());
        save();
    });
    refresh();
}

void ZezuzozNameCard::displayNameChanged()
{
    const std::optional<std::string> announced = m_state.factory().displayName();
    if (announced == m_taken)
        return refresh();
    // The field follows the factory unless it holds text of the person's own that is not the new name.
    const std::string typed = SettingsRules::trimmed(m_field->text().toStdString());
    if (typed == m_taken.value_or("") || typed == announced.value_or(""))
        m_field->setText(QString::fromStdString(announced.value_or("")));
    m_taken = announced;
    refresh();
}

void ZezuzozNameCard::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool admin = factory.isAdmin();
    const SettingsRules::NameCard card = SettingsRules::nameCard(m_field->text().toStdString(), factory.displayName(), factory.orgName(), admin, m_busy);
    m_section->setCaption(card.caption ? std::optional(QString::fromStdString(*card.caption)) : std::nullopt);
    m_field->setPlaceholderText(QString::fromStdString(factory.orgName()));
    m_field->setEnabled(admin && !m_busy);
    m_save->setVisible(admin);
    m_save->setEnabled(card.canSave);
    m_tooLong->setVisible(card.tooLong);
    m_orgRow->setVisible(admin);
    m_orgRow->setValue(QString::fromStdString(factory.orgName()));
    m_orgRow->button().setEnabled(!m_busy && factory.displayName().has_value());
    m_problem->setVisible(admin && !m_problem->text().isEmpty());
    m_adminsOnly->setVisible(!admin);
}

void ZezuzozNameCard::save()
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!SettingsRules::nameCard(m_field->text().toStdString(), factory.displayName(), factory.orgName(), factory.isAdmin(), m_busy).canSave)
        return;
    m_busy = true;
    m_problem->set(QString(), "exclamationmark.triangle"_symbol, Theme::State::cancelled);
    refresh();
    factory.requests().setName(SettingsRules::trimmed(m_field->text().toStdString()), [card = QPointer(this)](auto answer) {
        if (card)
            card->finished(answer ? std::nullopt : std::optional(ZezuzozAPI::describe(answer.error())));
    });
}

void ZezuzozNameCard::clear()
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.isAdmin() || m_busy)
        return;
    m_busy = true;
    m_problem->set(QString(), "exclamationmark.triangle"_symbol, Theme::State::cancelled);
    refresh();
    factory.requests().clearName([card = QPointer(this)](auto answer) {
        if (!card)
            return;
        if (answer)
            card->m_field->clear();
        card->finished(answer ? std::nullopt : std::optional(ZezuzozAPI::describe(answer.error())));
    });
}

void ZezuzozNameCard::finished(const std::optional<std::string>& problem)
{
    m_busy = false;
    m_problem->set(QString::fromStdString(problem.value_or("")), "exclamationmark.triangle"_symbol, Theme::State::cancelled);
    refresh();
}
