#pragma once

// Asks the review agent for one more round, with a focus: what it should look at first. A window-modal
// sheet; Escape cancels and Return sends. The typed focus stays in the field until the send is
// accepted: a refused send (offline) leaves the sheet open with the text as it was.

#include <QDialog>

#include <functional>
#include <string>

class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;

class RequestReviewSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 400;
    static constexpr int fewestLines = 3;
    static constexpr int mostLines = 6;

    // `send` takes the focus exactly as typed and answers whether it went out.
    using Send = std::function<bool(const std::string& focus)>;

    RequestReviewSheet(std::string taskID, Send send, QWidget* parent = nullptr);

    QString focusText() const;
    void setFocusText(const QString& text);
    bool sendable() const;
    // Sends when the focus holds more than whitespace; closes once the send is accepted.
    void submit();

    QPlainTextEdit& field() const { return *m_field; }
    QPushButton& sendButton() const { return *m_send; }
    QPushButton& cancelButton() const { return *m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followFocus();
    void fitField();

    std::string m_taskID;
    Send m_sendFocus;
    QPlainTextEdit* m_field;
    QDialogButtonBox* m_buttons;
    QPushButton* m_send;
    QPushButton* m_cancel;
};
