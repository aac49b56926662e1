#pragma once

// The two window-modal dialogs a task's views open: the confirmation before cancelling a task and
// the dialog that renames it. Each acts through the app's state and deletes itself once closed.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QDialog>
#include <QMessageBox>

class AppState;
class QLineEdit;

namespace TaskDialogs {

// "Cancel ATL-147?": "Cancel Task" cancels the task, "Keep Working" leaves it.
QMessageBox* cancelConfirmation(AppState& state, const ZezuzozTask& task, QWidget* parent);

} // namespace TaskDialogs

// "Rename ATL-147": a title field, "Rename" and "Cancel". A rename the factory could not be sent
// keeps the dialog open with what was typed, so nothing is lost.
class RenameTaskDialog final : public QDialog {
    Q_OBJECT

public:
    RenameTaskDialog(AppState& state, const ZezuzozTask& task, QWidget* parent);

    QLineEdit* titleField() const { return m_title; }
    // Renames the task to the field's text, trimmed; a blank or unchanged title changes nothing.
    // False when the rename could not be sent.
    bool rename();

private:
    AppState& m_state;
    std::string m_taskID;
    QLineEdit* m_title;
};
