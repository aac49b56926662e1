#pragma once

// Asks for a machine's nickname: the field starts with its current nickname, its placeholder is
// the machine's id, and a nickname that cannot be sent is explained under the field with "Rename"
// held back. An empty field goes back to the machine's own name.

#include <TarvoKit/Wire/Machines.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class MachineRenameDialog final : public QDialog {
    Q_OBJECT

public:
    MachineRenameDialog(const Wire::Machine& machine, QString nickname, QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }
    QPushButton& renameButton() const { return *m_rename; }
    QLabel& problem() const { return *m_problem; }
    QString nickname() const;

signals:
    // Only a nickname that can be sent; the dialog has closed.
    void renamed(const std::string& nickname);

private:
    void check();
    void submit();

    QLineEdit* m_field;
    QLabel* m_problem;
    QPushButton* m_rename;
};
