#pragma once

// The chat view's message box without its widgets: the text, the highlighted row of the command
// picker, what the keys do and what a submit sends. The text stays until its input was handed on.

#include <TarvoZezuzoz/Models/Sessions/SlashCommands.h>

#include <TarvoKit/Wire/SessionEvents.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

class NativeComposerState {
public:
    enum class Key { enter, shiftEnter, up, down, tab };
    // `passed` leaves the key to the text field.
    enum class KeyResult { passed, consumed, submit };

    NativeComposerState(std::string agent, bool readOnly);

    const QString& text() const { return m_text; }
    // Every change of the text puts the highlight back on the first row.
    void setText(QString text);
    int selected() const { return m_selected; }
    bool readOnly() const { return m_readOnly; }
    const std::string& agent() const { return m_agent; }

    // The picker's rows: none once the text holds a space or a line break.
    std::vector<SlashCommands::Command> matches() const;
    KeyResult press(Key key);
    // The highlight one row further down, round to the top.
    void moveDown();
    // What a submit sends; none for blank text or a read-only session.
    std::optional<Wire::SessionInput> submission() const;
    // What a tap on the picker's row sends; none outside the rows or read-only.
    std::optional<Wire::SessionInput> picked(int row) const;
    // The input was handed on: the text goes.
    void sent();

    // Whether the send button shows as ready.
    bool hasText() const;
    QString placeholder() const;

private:
    void moveBy(int step);

    std::string m_agent;
    bool m_readOnly = false;
    QString m_text;
    int m_selected = 0;
};
