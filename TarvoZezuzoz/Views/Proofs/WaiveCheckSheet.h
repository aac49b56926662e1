#pragma once

// Waives a check that did not run where the task was built: a note saying why the task can merge
// without it, sent to the factory. A window-modal sheet; Escape cancels and Return waives. The note
// stays in the field until the waiver is accepted: a refused send (offline) leaves it open.

#include <QDialog>

#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

class WaiveCheckSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 400;
    static constexpr int fewestLines = 2;
    static constexpr int mostLines = 5;

    // `waive` takes the trimmed note and answers whether it went out.
    using Waive = std::function<bool(const std::string& note)>;

    WaiveCheckSheet(const std::string& command, const std::string& reason, Waive waive, QWidget* parent = nullptr);

    QPlainTextEdit& field() const { return *m_field; }
    QPushButton& waiveButton() const { return *m_waive; }
    QPushButton& cancelButton() const { return *m_cancel; }
    // Waives when the note holds more than blanks; closes once the waiver is accepted.
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followNote();

    Waive m_waiveWith;
    QPlainTextEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_waive;
};
