#pragma once
// The user's agents.toml: changes to the built-in agents and agents of the user's own. Nothing is cached:
// every lookup reads the file again, so a corrected file counts for the next session at once. A file with
// any fault is ignored as a whole, with one warning, and the built-in agents are used.
#include "agents/Agent.h"
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace connection {
class Sender;
}

namespace agent_config {

// One table under [agents]; every key is optional.
struct Entry {
    std::optional<std::string> label;
    std::optional<std::string> command;
    std::optional<std::vector<std::string>> args;
    std::optional<std::string> prompt;
};

// The document: its entries by agent id, in ascending byte order.
struct File {
    std::map<std::string, Entry> agents;
};

// Reads the document; a TOML syntax error, an undeclared key or a value of the wrong type is refused with
// the reader's message and its line and column.
errors::Result<File> read(std::string_view text);
// The built-in agents with the document's entries merged in, or the first entry that is refused.
errors::Result<std::vector<agents::Agent>> merge(const File& file);
// `read`, then `merge`.
errors::Result<std::vector<agents::Agent>> parse(std::string_view text);

// <config dir>/agents.toml
std::optional<std::filesystem::path> path();
// The agents the file at `file` gives; a missing file gives the built-ins silently, a faulty one with a
// warning.
std::vector<agents::Agent> load_from(const std::filesystem::path& file);
// The merged list for this user; the built-ins when there is no configuration directory.
std::vector<agents::Agent> load();
std::optional<agents::Agent> find(std::string_view id);

// When the file last changed, as far as a watcher can tell: its modification time and size.
struct Stamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint64_t size = 0;
    bool operator==(const Stamp&) const = default;
};
std::optional<Stamp> stamp(const std::filesystem::path& file);

// Looks at the file every `every` and, whenever its stamp changes, tells the factory which agents this
// machine offers now. The file as it is at start is never sent.
boost::asio::awaitable<void> watch(std::shared_ptr<connection::Sender> outbox,
                                   std::chrono::milliseconds every = std::chrono::seconds(5));

}  // namespace agent_config
