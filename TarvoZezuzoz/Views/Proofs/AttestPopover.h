#pragma once

// The form with which a person signs a criterion off in the agent's place: a reason (optional) and
// Attest. The open form and its reason live in the app state, so one form is open in the whole app
// and the scripted demo can drive it. It holds the task's id, the criterion's place and its text,
// never the row; Attest re-reads the criterion and closes only once the sign-off went out, so a
// refused send (offline) keeps the typed reason.

#include <QWidget>

#include <cstddef>
#include <string>

class AppState;
class QPlainTextEdit;
class QPushButton;

class AttestPopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr int formWidth = 300;
    static constexpr int fewestLines = 1;
    static constexpr int mostLines = 4;

    AttestPopover(AppState& state, std::string taskID, std::size_t index, std::string text, QWidget* parent);

    // Opens beside `anchor` (global coordinates), its leading side towards it.
    void showBeside(const QRect& anchor);
    // Signs off with the reason in the app state.
    void confirm();

    QPlainTextEdit& field() const { return *m_field; }
    QPushButton& attestButton() const { return *m_attest; }
    QPushButton& cancelButton() const { return *m_cancel; }

signals:
    // Closed in any way.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followReason();
    void fitField();

    AppState& m_state;
    std::string m_taskID;
    std::size_t m_index;
    std::string m_text;
    QPlainTextEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_attest;
};
