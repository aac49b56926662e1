#pragma once

// A demo task's session as a terminal-styled pane: a title bar, the scripted transcript with the lines
// added during this run, a prompt line and a tmux-like status line. The person can take the wheel,
// type, answer the agent's question and hand back; all of it changes only the app state. A task
// page's session tab hosts it with the task's id while no factory is signed in.

#include <QWidget>

#include <string>

class AppState;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
struct TermLine;
struct ZezuzozTask;

class ScriptedSessionPane final : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleBarHeight = 42;
    static constexpr int statusLineHeight = 22;
    static constexpr int promptLineHeight = 36;
    static constexpr double cornerRadius = 12;

    ScriptedSessionPane(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // Builds what changed in the state since the last build; it also happens by itself right after.
    void flush();
    // What the person has typed and not sent; it outlives a hand-back.
    const QString& input() const { return m_input; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* titleBar(const ZezuzozTask& task);
    QWidget* driverChip(const ZezuzozTask& task);
    QWidget* screenContent(const ZezuzozTask& task);
    QWidget* lineRow(const TermLine& line, const ZezuzozTask& task);
    QWidget* questionBox(const TermLine& line, const ZezuzozTask& task);
    QWidget* promptLine(const ZezuzozTask& task);
    QWidget* statusLine(const ZezuzozTask& task);
    void takeWheelAndFocus();
    void choose(const std::string& option);
    void copyAttachCommand();
    void focusPrompt();

    AppState& m_state;
    std::string m_taskID;
    QString m_input;
    // Taking the wheel from the chip asks for the prompt's focus once the prompt is built.
    bool m_focusAsked = false;
    bool m_dirty = false;
    QVBoxLayout* m_layout = nullptr;
    QScrollArea* m_screen = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_bottom = nullptr;
    QLineEdit* m_field = nullptr;
};
