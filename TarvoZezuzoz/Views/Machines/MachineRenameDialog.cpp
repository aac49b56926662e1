#include "MachineRenameDialog.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MachineRenameDialog::MachineRenameDialog(const Wire::Machine& machine, QString nickname, QWidget* parent)
    : QDialog(parent), m_field(new QLineEdit(std::move(nickname), this)), m_problem(new ThemedLabel(QString(), Theme::warning, Theme::font(12), this)),
      m_rename(new QPushButton(QStringLiteral("Rename"), this))
{
    setObjectName(QStringLiteral("machine.rename"));
    setWindowTitle(QString::fromStdString(MachineCardRules::renameTitle(machine)));
    setWindowModality(Qt::WindowModal);

    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("machine.rename.title"));
    title->setFont(Theme::font(13, QFont::DemiBold));
    auto* message = new QLabel(QString::fromStdString(MachineCardRules::renameMessageText(machine)), this);
    message->setObjectName(QStringLiteral("machine.rename.message"));
    message->setWordWrap(true);
    m_field->setObjectName(QStringLiteral("machine.rename.field"));
    m_field->setPlaceholderText(QString::fromStdString(machine.id));
    m_problem->setObjectName(QStringLiteral("machine.rename.problem"));
    m_problem->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    m_rename->setObjectName(QStringLiteral("machine.rename.confirm"));
    m_rename->setDefault(true);
    buttons->addButton(m_rename, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("machine.rename.cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &MachineRenameDialog::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textChanged, this, &MachineRenameDialog::check);

    auto* column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(m_field);
    column->addWidget(m_problem);
    column->addWidget(buttons);
    check();
}

QString MachineRenameDialog::nickname() const
{
    return m_field->text();
}

void MachineRenameDialog::check()
{
    const auto problem = MachineCardRules::nicknameProblem(nickname().toStdString());
    m_problem->setText(problem ? QString::fromStdString(*problem) : QString());
    m_problem->setVisible(problem.has_value());
    m_rename->setEnabled(!problem);
}

void MachineRenameDialog::submit()
{
    const std::string typed = nickname().toStdString();
    if (MachineCardRules::nicknameProblem(typed)) {
        check();
        return;
    }
    accept();
    emit renamed(typed);
}
