#include "agent_config/AgentConfig.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "config/Config.h"

#include <algorithm>
#include <cerrno>
#include <fmt/format.h>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

namespace agent_config {

namespace fs = std::filesystem;

namespace {

using errors::Error;

constexpr std::size_t kLongestId = 32;
constexpr std::size_t kLongestLabel = 40;

std::string where(const toml::node& node) {
    const auto& at = node.source().begin;
    return fmt::format("at line {}, column {}", at.line, at.column);
}

Error wrong_type(std::string_view key, const toml::node& node, std::string_view expected) {
    return Error(fmt::format("invalid type for `{}` {}: expected {}", key, where(node), expected));
}

std::string section(const std::string& id) { return fmt::format("[agents.{}]", id); }

Error unknown_key(std::string_view key, std::string_view in, const toml::node& node) {
    return Error(fmt::format("unknown key `{}` in {} {}", key, in, where(node)));
}

errors::Result<std::string> read_string(std::string_view key, const toml::node& node) {
    const auto* value = node.as_string();
    if (value == nullptr) return wrong_type(key, node, "a string");
    return value->get();
}

errors::Result<std::vector<std::string>> read_strings(std::string_view key, const toml::node& node) {
    const auto* list = node.as_array();
    if (list == nullptr) return wrong_type(key, node, "an array of strings");
    std::vector<std::string> out;
    for (const auto& item : *list) {
        const auto* value = item.as_string();
        if (value == nullptr) return wrong_type(key, item, "an array of strings");
        out.push_back(value->get());
    }
    return out;
}

errors::Result<Entry> read_entry(const std::string& id, const toml::node& node) {
    const auto* table = node.as_table();
    if (table == nullptr) return wrong_type(fmt::format("agents.{}", id), node, "a table");
    Entry entry;
    for (const auto& [key, value] : *table) {
        const std::string name(key.str());
        if (name == "args") {
            auto args = read_strings(name, value);
            if (!args) return args.error();
            entry.args = std::move(*args);
            continue;
        }
        std::optional<std::string>* field = name == "label"     ? &entry.label
                                            : name == "command" ? &entry.command
                                            : name == "prompt"  ? &entry.prompt
                                                                : nullptr;
        if (field == nullptr) return unknown_key(name, section(id), value);
        auto text = read_string(name, value);
        if (!text) return text.error();
        *field = std::move(*text);
    }
    return entry;
}

bool valid_id(std::string_view id) {
    const auto allowed = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; };
    return !id.empty() && id.size() <= kLongestId && std::all_of(id.begin(), id.end(), allowed);
}

std::optional<agents::PromptMode> prompt_mode(std::string_view value) {
    if (value == "positional") return agents::PromptMode::positional();
    if (value == "none") return agents::PromptMode::none();
    if (!value.starts_with("flag:")) return std::nullopt;
    const auto flag = value.substr(5);
    if (flag.empty() || flag.front() != '-') return std::nullopt;
    for (std::size_t i = 0; i < flag.size(); ++i)
        if (text::space_at(flag, i) > 0) return std::nullopt;
    return agents::PromptMode::with_flag(std::string(flag));
}

std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}


// Checks the entry in the documented order and gives its prompt mode, when it names one.
errors::Result<std::optional<agents::PromptMode>> check(const std::string& id, const Entry& entry) {
    if (!valid_id(id))
        return Error(fmt::format("agent id `{}` isn't valid: use lowercase letters, digits, `-` and `_` (up to {})",
                                 id, kLongestId));
    std::optional<agents::PromptMode> mode;
    if (entry.prompt) {
        mode = prompt_mode(*entry.prompt);
        if (!mode)
            return Error(fmt::format("`{}` should be \"positional\", \"none\" or \"flag:--name\"", *entry.prompt))
                .context(section(id) + " prompt");
    }
    if (entry.label && (text::is_blank(*entry.label) || characters(*entry.label) > kLongestLabel))
        return Error(fmt::format("{} label must be 1–{} characters", section(id), kLongestLabel));
    if (entry.command && (text::is_blank(*entry.command) || entry.command->find('\0') != std::string::npos))
        return Error(section(id) + " command can't be empty");
    return mode;
}

void change(agents::Agent& agent, const Entry& entry, const std::optional<agents::PromptMode>& mode) {
    if (entry.label) agent.label = *entry.label;
    if (entry.command) agent.command = *entry.command;
    if (mode) agent.prompt = *mode;
    if (entry.args) agent.args.insert(agent.args.end(), entry.args->begin(), entry.args->end());
}

errors::Result<agents::Agent> added(const std::string& id, const Entry& entry,
                                    const std::optional<agents::PromptMode>& mode) {
    if (!entry.command) return Error(section(id) + " needs a command");
    return agents::Agent{id, entry.label.value_or(id), *entry.command, entry.args.value_or(std::vector<std::string>{}),
                         mode.value_or(agents::PromptMode::none()), false};
}

errors::Result<std::string> read_text(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errors::os_error(errno).context("reading it");
    std::string text;
    char buffer[8192];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return errors::os_error(code).context("reading it");
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!text::is_valid_utf8(text)) return Error("reading it", {"stream did not contain valid UTF-8"});
    return text;
}

std::vector<agents::Agent> ignoring(const fs::path& file, const Error& error) {
    spdlog::warn("ignoring {}: {}. Using the built-in agents.", file.string(), error.chain());
    return agents::builtins();
}

}  // namespace

errors::Result<File> read(std::string_view text) {
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error& failure) {
        const auto& at = failure.source().begin;
        return Error(fmt::format("{} at line {}, column {}", failure.description(), at.line, at.column));
    }
    File file;
    for (const auto& [key, value] : document) {
        if (key.str() != "agents") return unknown_key(key.str(), "the top level", value);
        const auto* agents = value.as_table();
        if (agents == nullptr) return wrong_type("agents", value, "a table");
        for (const auto& [id, node] : *agents) {
            auto entry = read_entry(std::string(id.str()), node);
            if (!entry) return entry.error();
            file.agents.emplace(std::string(id.str()), std::move(*entry));
        }
    }
    return file;
}

errors::Result<std::vector<agents::Agent>> merge(const File& file) {
    auto list = agents::builtins();
    for (const auto& [id, entry] : file.agents) {
        auto mode = check(id, entry);
        if (!mode) return mode.error();
        const auto known =
            std::find_if(list.begin(), list.end(), [&id = id](const auto& agent) { return agent.id == id; });
        if (known != list.end()) {
            change(*known, entry, *mode);
            continue;
        }
        auto agent = added(id, entry, *mode);
        if (!agent) return agent.error();
        list.push_back(std::move(*agent));
    }
    return list;
}

errors::Result<std::vector<agents::Agent>> parse(std::string_view text) {
    auto file = read(text);
    if (!file) return file.error();
    return merge(*file);
}

std::optional<fs::path> path() {
    auto dir = config::dir();
    if (!dir) return std::nullopt;
    return *dir / "agents.toml";
}

std::vector<agents::Agent> load_from(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) return agents::builtins();
    auto text = read_text(file);
    if (!text) return ignoring(file, text.error());
    auto list = parse(*text);
    if (!list) return ignoring(file, list.error());
    return std::move(*list);
}

std::vector<agents::Agent> load() {
    const auto file = path();
    if (!file) return agents::builtins();
    return load_from(*file);
}

std::optional<agents::Agent> find(std::string_view id) {
    for (auto& agent : load())
        if (agent.id == id) return std::move(agent);
    return std::nullopt;
}

std::optional<Stamp> stamp(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return Stamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace agent_config
