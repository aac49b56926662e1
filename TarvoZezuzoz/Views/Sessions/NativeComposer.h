#pragma once

// The message box under the chat: the person types a message or a slash command and sends it with
// Return or the button; while a command is typed, a picker above lists the agent's matching ones and
// follows the arrow keys and Tab. What was typed stays until it has been handed on.

#include <TarvoZezuzoz/Models/Sessions/NativeComposerState.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class AppState;
class NativePanel;
class QAbstractButton;
class QGraphicsDropShadowEffect;
class QTextEdit;
class QVBoxLayout;

class NativeComposer final : public QWidget {
    Q_OBJECT

public:
    // True when the input was handed to the session's connection.
    using Send = std::function<bool(const Wire::SessionInput&)>;

    static constexpr int maximumLines = 8;

    NativeComposer(std::string agent, bool readOnly, Send send, AppState* state, QWidget* parent = nullptr);

    const NativeComposerState& state() const { return m_state; }
    QTextEdit* field() const { return m_field; }
    QAbstractButton* sendButton() const { return m_send; }
    // The picker's rows, top first; empty while the picker is closed.
    const std::vector<QAbstractButton*>& pickerRows() const { return m_rows; }
    bool pickerShown() const;
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeInputRow();
    void setText(const QString& text);
    void textEdited();
    void refresh();
    void rebuildPicker();
    void fitField();
    void pick(int row);
    void hand(const std::optional<Wire::SessionInput>& input);
    bool handleKey(QKeyEvent& event);
    void demoPosted(const QString& name, const QVariant& object);

    NativeComposerState m_state;
    Send m_sendInput;
    QPointer<AppState> m_app;
    NativePanel* m_picker = nullptr;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
    QVBoxLayout* m_pickerRows = nullptr;
    std::vector<QAbstractButton*> m_rows;
    std::vector<SlashCommands::Command> m_shownMatches;
    QTextEdit* m_field = nullptr;
    QAbstractButton* m_send = nullptr;
    bool m_writing = false;
};
