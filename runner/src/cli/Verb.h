#pragma once
// One command-line verb of tarvo-runner: its name and help texts, its options declared once on the record
// its body reads, and the body run on that record. Each verb's own file defines its row; `Cli.cpp` lists
// the rows in the order the help shows them.
#include "base/Errors.h"

#include <any>
#include <boost/asio/awaitable.hpp>
#include <memory>

namespace CLI {
class App;
}
namespace telemetry {
class Guard;
}

namespace runner {

struct Declared;

struct Verb {
    const char* name;
    const char* help;
    const char* long_help = nullptr;  // the rest of the long help, after `help` and a blank line
    bool hidden = false;              // left out of the top-level help
    // The usage of a verb that runs the words after `--` as a command, named when they are missing.
    const char* command_usage = nullptr;
    // Declares the options on the verb's command, bound to a fresh record of them, which it returns.
    std::any (*declare)(CLI::App& command, Declared& declared) = nullptr;
    // The body, on the record `declare` made and the command line filled: the process's exit status.
    boost::asio::awaitable<errors::Result<int>> (*run)(const std::any& options,
                                                       const telemetry::Guard& reporting) = nullptr;
};

// The record of options a verb's `declare` made.
template <class Options>
const Options& options_of(const std::any& options) {
    return *std::any_cast<const std::shared_ptr<Options>&>(options);
}

// A verb's row from its texts, its options' record, the function that declares them and its body.
template <class Options, void (*Declare)(CLI::App&, Options&, Declared&),
          boost::asio::awaitable<errors::Result<int>> (*Body)(const Options&, const telemetry::Guard&)>
constexpr Verb verb(Verb texts) {
    texts.declare = [](CLI::App& command, Declared& declared) -> std::any {
        // Held by pointer: the parser keeps references into the record while the row's copy moves.
        auto options = std::make_shared<Options>();
        Declare(command, *options, declared);
        return options;
    };
    texts.run = [](const std::any& options, const telemetry::Guard& reporting) {
        return Body(options_of<Options>(options), reporting);
    };
    return texts;
}

// The record of a verb that takes no options.
struct NoOptions {};
inline void no_options(CLI::App&, NoOptions&, Declared&) {}

// The exit status of a body that only succeeds or fails: 0, or its error.
inline errors::Result<int> exit_status(const errors::Status& done) {
    if (!done) return done.error();
    return 0;
}

}  // namespace runner
