#include "NewDocSheet.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isInlineSpace(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

} // namespace

bool NewDocSheet::canCreate(const QString& title)
{
    return std::any_of(title.begin(), title.end(), [](QChar character) { return !isInlineSpace(character); });
}

NewDocSheet::NewDocSheet(AppState& state, std::optional<std::string> goal, QWidget* parent)
    : QDialog(parent), m_state(state), m_title(new QLineEdit(this)), m_goal(new QComboBox(this)),
      m_create(new QPushButton(QStringLiteral("Create"), this))
{
    setObjectName(QStringLiteral("NewDocSheet"));
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* heading = new QLabel(QStringLiteral("New doc"), this);
    heading->setFont(Theme::font(15, QFont::DemiBold));
    column->addWidget(heading);
    m_title->setObjectName(QStringLiteral("newDoc.title"));
    m_title->setPlaceholderText(QStringLiteral("Title"));
    column->addWidget(m_title);
    auto* goalRow = new QHBoxLayout;
    goalRow->addWidget(new QLabel(QStringLiteral("Goal"), this));
    m_goal->setObjectName(QStringLiteral("newDoc.goal"));
    m_goal->addItem(QStringLiteral("No goal"));
    for (const Wire::Goal& candidate : state.factory().feed().goals())
        if (!candidate.archived.value_or(false))
            m_goal->addItem(QString::fromStdString(candidate.name), QString::fromStdString(candidate.id));
    if (goal) {
        const int index = m_goal->findData(QString::fromStdString(*goal));
        if (index >= 0) {
            m_goal->setCurrentIndex(index);
        } else {
            // A goal archived since keeps its place in the request.
            m_goal->addItem(QString::fromStdString(*goal), QString::fromStdString(*goal));
            m_goal->setCurrentIndex(m_goal->count() - 1);
        }
    }
    goalRow->addWidget(m_goal, 1);
    column->addLayout(goalRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("newDoc.cancel"));
    buttons->addWidget(cancel);
    m_create->setObjectName(QStringLiteral("newDoc.create"));
    m_create->setDefault(true);
    m_create->setEnabled(false);
    buttons->addWidget(m_create);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &NewDocSheet::create);
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString& text) { m_create->setEnabled(canCreate(text)); });
}

void NewDocSheet::create()
{
    const QString title = m_title->text().trimmed();
    if (title.isEmpty())
        return;
    std::optional<std::string> goal;
    if (const QVariant id = m_goal->currentData(); id.isValid())
        goal = id.toString().toStdString();
    m_state.factory().createDoc(title.toStdString(), std::move(goal));
    accept();
}
