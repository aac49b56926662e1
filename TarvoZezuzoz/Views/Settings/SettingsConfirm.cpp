#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>

#include <QMessageBox>
#include <QPushButton>

SettingsConfirm::Ask& SettingsConfirm::ask()
{
    static Ask ask = [](QWidget& over, const QString& title, const QString& text, const QString& button) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, &over);
        box.setWindowModality(Qt::WindowModal);
        QPushButton* yes = box.addButton(button, QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == yes;
    };
    return ask;
}

bool SettingsConfirm::confirm(QWidget& over, const QString& title, const QString& text, const QString& button)
{
    return ask()(over, title, text, button);
}
