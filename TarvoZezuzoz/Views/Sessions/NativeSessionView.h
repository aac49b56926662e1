#pragma once

// A live Claude or Codex session shown as a chat: the transcript, the prompt it waits on, a status
// bar and the message box, all read from the session's event store in the live client. It never
// subscribes: whoever hosts it holds the session's stream while it shows. It reads "Reading the
// session…" until the store exists, and says so when the session has no transcript or its agent is
// not one it can show.

#include <TarvoZezuzoz/Models/Sessions/NativeSessionStore.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class NativeComposer;
class NativePromptCard;
class NativeStatusBar;
class NativeTranscript;
class QStackedLayout;
class QVBoxLayout;
class ThemedLabel;

class NativeSessionView final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loading, session, note };

    static constexpr auto loadingText = "Reading the session…";
    static constexpr auto noTranscriptTitle = "No transcript for this session";
    static constexpr auto unsupportedTitle = "The native view is for Claude and Codex sessions";
    static constexpr auto noteDetail = "Showing the terminal is the reliable view.";
    static constexpr auto switchTitle = "Switch to Terminal";

    NativeSessionView(AppState& state, std::string machineID, std::string sessionID, std::optional<std::string> agent,
                      bool readOnly, QWidget* parent = nullptr);

    // Only "claude" and "codex", exactly, have a chat.
    static bool supports(const std::optional<std::string>& agent);

    Shown shown() const;
    QString noteTitle() const;
    NativeTranscript* transcript() const { return m_transcript; }
    // None while no prompt waits.
    NativePromptCard* promptCard() const { return m_prompt; }
    NativeStatusBar* statusBar() const { return m_status; }
    NativeComposer* composer() const { return m_composer; }
    // Lays out now what the store's latest changes asked for later.
    void flush();

signals:
    void switchToTerminal();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeLoading();
    QWidget* makeSession();
    QWidget* makeNote();
    void findStore();
    void follow(NativeSessionStore* store);
    void showState();
    void scheduleRows();
    void showRows();
    void showPrompt();
    void showTurn();
    bool sendInput(const Wire::SessionInput& input);

    AppState& m_state;
    std::string m_machineID;
    std::string m_sessionID;
    std::optional<std::string> m_agent;
    bool m_readOnly = false;
    QPointer<NativeSessionStore> m_store;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_session = nullptr;
    QWidget* m_note = nullptr;
    ThemedLabel* m_noteTitle = nullptr;
    NativeTranscript* m_transcript = nullptr;
    QVBoxLayout* m_promptSlot = nullptr;
    NativePromptCard* m_prompt = nullptr;
    NativeStatusBar* m_status = nullptr;
    NativeComposer* m_composer = nullptr;
    bool m_rowsPending = false;
};
