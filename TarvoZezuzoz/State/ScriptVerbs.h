#pragma once

// The verbs of the demo script player: each turns one step's words into a call of the state, a change
// of one of its fields, or a demo notice to a view. The player tries the tables in order; a verb whose
// words do not fit it does nothing.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QVariant>

#include <chrono>
#include <cstddef>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptVerbs {

using Words = std::vector<std::string>;
using Verb = std::function<void(AppState&, const Words&)>;
using Table = std::map<std::string, Verb, std::less<>>;

// How a step ends: after `pause`, then once `until` holds, looked at every poll; with a `limit`, it
// stops looking after that many polls. `then` runs once the step is done with waiting, and may wait
// again.
struct Wait {
    std::chrono::milliseconds pause{0};
    std::function<bool()> until;
    std::size_t limit = 0;
    std::function<Wait()> then;
};
// The verbs that wait: for time, for the factory's data, for a shot, for input to be handled. A
// verb whose words do not fit gives none and the step goes on down the tables.
using WaitingTable = std::map<std::string, std::function<std::optional<Wait>(AppState&, const Words&)>, std::less<>>;
const WaitingTable& waiting();
// Synthetic input on the headless window.
const Table& input();

// Task actions and direct changes of the sample tasks.
const Table& tasks();
// Popovers, the board, the composer, docs, stop-the-line, updates and toasts.
const Table& board();
// Screens, panels, settings, goals and the risk policy.
const Table& screens();

// Typing verbs: the field typed into and the pause after each character.
struct Typing {
    void (TaskPopovers::*field)(std::string);
    const std::string& (TaskPopovers::*current)() const;
    std::chrono::milliseconds interval;
};
const std::map<std::string, Typing, std::less<>>& typing();

std::optional<std::string> word(const Words& words, std::size_t index);
// A whole decimal integer, sign allowed; none for anything else.
std::optional<long long> parseInteger(std::string_view word);
// A decimal integer word; `fallback` for a missing word or one that is not a number.
long long integer(const std::optional<std::string>& word, long long fallback);

// What a notice to a view carries: one word, or the step's words after the verb.
QVariant text(const std::string& word);
QVariant arguments(const Words& words);
// The notices that only a view acts on, each with what it carries.
const Table& notices();

// The script's steps whose verb is in none of the tables, or that are no verb with arguments, in order.
std::vector<std::string> unknownSteps(std::string_view script);

} // namespace ScriptVerbs
