#pragma once

// The modal pieces the main window presents, each driven by one value of the app state: the release
// notes of an offered update, the keyboard shortcuts and feedback sheets, the check-log and machine set-up sheets, the archive confirmation, the restart-the-line
// alert and the question whether to take a sign-in another launch handed over. A value being set opens its piece; the piece closes by clearing that value, whether the
// person closes it or something else clears it. A keyed sheet is replaced when its value names
// another item.

#include "FeedbackSheet.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AppState;
class QDialog;
class QWidget;
class ShellCommands;

class WindowSheets final : public QObject {
    Q_OBJECT

public:
    WindowSheets(ShellCommands& commands, QWidget& window, QObject* parent);

    // What the feedback sheet needs, asked each time it opens.
    std::function<FeedbackSheet::Hooks()> feedbackHooks;

    QDialog* releaseNotes() const { return m_releaseNotes; }
    QDialog* shortcuts() const { return m_shortcuts; }
    QDialog* feedback() const { return m_feedback; }
    QDialog* checkLog() const { return m_checkLog; }
    QDialog* machineSetup() const { return m_machineSetup; }
    QDialog* archive() const { return m_archive; }
    QDialog* restartLine() const { return m_restartLine; }
    QDialog* handedSignIn() const { return m_handedSignIn; }

    void sync();

private:
    // Shows the piece `make` builds while `wanted` is not empty, a new one when `wanted` changes;
    // `dismissed` clears the driving value when the person closes it.
    void present(QPointer<QDialog>& slot, QString& key, const QString& wanted, const std::function<QDialog*()>& make,
                 std::function<void()> dismissed);
    QDialog* makeReleaseNotes();
    QDialog* makeShortcuts();
    QDialog* makeFeedback();
    QDialog* makeCheckLog();
    QDialog* makeMachineSetup();
    QDialog* makeArchive();
    QDialog* makeRestartLine();
    QDialog* makeHandedSignIn();

    ShellCommands& m_commands;
    AppState& m_state;
    QWidget& m_window;
    QPointer<QDialog> m_releaseNotes;
    QString m_releaseNotesKey;
    QPointer<QDialog> m_shortcuts;
    QString m_shortcutsKey;
    QPointer<QDialog> m_feedback;
    QString m_feedbackKey;
    QPointer<QDialog> m_checkLog;
    QString m_checkLogKey;
    QPointer<QDialog> m_machineSetup;
    QString m_machineSetupKey;
    QPointer<QDialog> m_archive;
    QString m_archiveKey;
    QPointer<QDialog> m_restartLine;
    QString m_restartLineKey;
    QPointer<QDialog> m_handedSignIn;
    QString m_handedSignInKey;
};
