#pragma once

// The feedback form over the main window: what kind of note it is, the note, an optional address to
// answer to and whether a picture of the window goes with it. It sends only while error reporting
// runs; a note that does not go out stays in the form, as typed, with the reason beside it.

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FeedbackSheet final : public QDialog {
    Q_OBJECT

public:
    enum class Kind { bug, idea, other };

    struct Draft {
        Kind kind = Kind::bug;
        QString message;
        QString email;
        bool attachScreenshot = true;

        // Something to say, and not only white space.
        bool canSend() const { return !message.trimmed().isEmpty(); }
    };

    // What the sheet needs from the app: whether reports can go out, the screen the person was on,
    // the window's picture, and the sender, which answers whether the note was handed over.
    struct Hooks {
        bool canSend = false;
        std::optional<QString> lastScreen;
        std::function<std::optional<QByteArray>()> screenshot;
        std::function<bool(const Draft&, const std::optional<QByteArray>&)> send;
    };

    FeedbackSheet(Hooks hooks, QWidget* parent);

    Draft draft() const;

signals:
    // The note went out; the sheet closes after it.
    void sent();

private:
    void refresh();
    void trySend();

    Hooks m_hooks;
    QButtonGroup* m_kinds;
    QPlainTextEdit* m_message;
    QLineEdit* m_email;
    QCheckBox* m_screenshot;
    QLabel* m_problem;
    QAbstractButton* m_send;
};
