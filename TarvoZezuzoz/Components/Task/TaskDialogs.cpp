#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>

#include <TarvoZezuzoz/Models/CancelText.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace TaskDialogs {

QMessageBox* cancelConfirmation(AppState& state, const ZezuzozTask& task, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("cancelTaskConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Cancel ") + QString::fromStdString(task.id) + QStringLiteral("?"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QString::fromStdString(CancelText::stops(task)));
    QPushButton* cancelTask = box->addButton(QStringLiteral("Cancel Task"), QMessageBox::DestructiveRole);
    cancelTask->setObjectName(QStringLiteral("cancelTask.confirm"));
    QPushButton* keep = box->addButton(QStringLiteral("Keep Working"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("cancelTask.keep"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    QObject::connect(cancelTask, &QPushButton::clicked, box, [&state, id = task.id] { state.operations().cancel(id); });
    return box;
}

} // namespace TaskDialogs

RenameTaskDialog::RenameTaskDialog(AppState& state, const ZezuzozTask& task, QWidget* parent)
    : QDialog(parent), m_state(state), m_taskID(task.id), m_title(new QLineEdit(QString::fromStdString(task.title), this))
{
    setObjectName(QStringLiteral("renameTask"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Rename ") + QString::fromStdString(task.id));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("renameTask.heading"));
    column->addWidget(heading);
    auto* message = new QLabel(QStringLiteral("A new title everyone sees on the board and in the sidebar."), this);
    message->setWordWrap(true);
    column->addWidget(message);
    m_title->setObjectName(QStringLiteral("renameTask.title"));
    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->selectAll();
    column->addWidget(m_title);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* renameButton = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    renameButton->setObjectName(QStringLiteral("renameTask.rename"));
    renameButton->setDefault(true);
    QPushButton* cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("renameTask.cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (rename())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

bool RenameTaskDialog::rename()
{
    return m_state.operations().rename(m_taskID, m_title->text().toStdString());
}
