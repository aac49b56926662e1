#pragma once

// The box under a comment's thread in which a person answers: a field that sends on Return (Shift+Return
// starts a new line), "Cancel" and "Reply". While its field has focus the window's Ctrl+Return sends too.

#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class ReplyBox final : public QWidget, public ComposerSubmitSource {
    Q_OBJECT

public:
    explicit ReplyBox(const QString& draft, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void focusField();
    ComposerSubmit composerSubmit() const override;

signals:
    void edited(const QString& text);
    void cancelled();
    void sendAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followText();

    QPlainTextEdit* m_field;
    QPushButton* m_send;
};
