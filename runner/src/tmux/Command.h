#pragma once
// tmux::Command: one tmux command (or several joined by separators), word by word, and the two forms
// tmux reads it in: the arguments after "tmux -S <socket>" and one line of a control client's input.
// Each word reaches the command exactly as given: tmux's parser neither splits it at a ';', nor expands
// '$', '~' or escapes in it, nor ends the line inside it. Folders, names and values that come from
// people, repositories or the factory therefore never become tmux syntax.
#include "base/Errors.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tmux {

class Command {
public:
    explicit Command(std::string_view name);

    // An argument the command takes as it is: flags, numbers, the runner's own formats, values.
    Command& arg(std::string_view word);
    Command& args(std::initializer_list<std::string_view> words);
    Command& args(const std::vector<std::string>& words);
    // An argument the command expands as a format (new-session's -c folder and -s name, for example):
    // its text is what the expansion yields, so nothing in it is run or substituted.
    Command& format_arg(std::string_view text);
    // Ends this command; the next one of the same invocation starts with `name`.
    Command& then(std::string_view name);

    // The arguments that follow "tmux -S <socket> -f <config>", or why a word cannot be carried.
    errors::Result<std::vector<std::string>> argv() const;
    // One line for a control client's standard input, without its line feed, or why a word cannot be
    // carried.
    errors::Result<std::string> line() const;

    bool operator==(const Command&) const = default;

private:
    struct Word {
        std::string text;
        bool separator = false;
        bool operator==(const Word&) const = default;
    };

    errors::Status carriable() const;

    std::vector<Word> m_words;
};

// The format text that expands to exactly `text`.
std::string format_literal(std::string_view text);

}  // namespace tmux
