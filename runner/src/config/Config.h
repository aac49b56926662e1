#pragma once
// The settings file runner.json and the address rules every command uses around it.
#include "base/Errors.h"

#include <TarvoKit/Wire/FieldRules.h>

#include <boost/asio/awaitable.hpp>
#include <boost/describe/class.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// Read with the wire's strict rules from one JSON object (unknown keys skipped, a repeated key or a value
// of the wrong kind refused) and written by the wire's writer, laid out one entry per line.
struct Config {
    std::string url;
    std::string runnerId;
    std::string token;
    bool test = false;
    std::optional<std::vector<std::string>> repoRoots;
    std::optional<std::uint32_t> repoCloneDays;

    static errors::Result<std::optional<Config>> load(const std::filesystem::path& path);
    // Writes the file whole through a temporary beside it, renamed over the old one.
    errors::Status save(const std::filesystem::path& path) const;
    // Whether `save` could write there: the folder made and a temporary file created and removed again.
    static errors::Status check_writable(const std::filesystem::path& path);

    // The file's text: two-space indented JSON with a final line feed.
    std::string to_text() const;
    static errors::Result<Config> parse(std::string_view text);

    bool operator==(const Config&) const = default;
};
BOOST_DESCRIBE_STRUCT(Config, (), (url, runnerId, token, test, repoRoots, repoCloneDays))

// ~/.config/tarvo
errors::Result<std::filesystem::path> dir();
// ~/.config/tarvo/runner.json
errors::Result<std::filesystem::path> settings_path();
// Deletes the settings file: true when there was one.
errors::Result<bool> forget(const std::filesystem::path& path);

std::string normalize_code(std::string_view code);
bool valid_runner_id(std::string_view id);
std::string normalize_runner_id(std::string_view text);
errors::Result<std::string> base_url(std::string_view url);
errors::Result<std::string> ws_endpoint(std::string_view url);

struct EnrollRequest {
    std::string code;
    std::string runnerId;
    std::string hostname;
    std::string os;
    std::string arch;
    std::string version;
    bool test = false;

    std::string to_json() const;
};

struct Enrolled {
    std::string base;
    std::string runnerId;
    std::string token;
};

enum class Unenrolled { Removed, AlreadyGone };

// The factory's answer to an enrolment at `base`: the runner's id and token, or why it is not one.
errors::Result<Enrolled> read_enrolment(std::string base, std::string_view body);
// POST {base}/runner/enroll with the one-time code; prints nothing.
boost::asio::awaitable<errors::Result<Enrolled>> enroll(std::string url, std::string code, std::string runner_id,
                                                        std::string hostname, bool test);
// POST {base}/runner/unenroll with the runner's token; prints nothing.
boost::asio::awaitable<errors::Result<Unenrolled>> unenroll(Config settings);

}  // namespace config

// Files written before the test flag existed leave it out.
WIRE_STRICT_DEFAULTS(config::Config, test)
