#include "base/Logging.h"

#include "base/SecretValues.h"
#include "base/Style.h"

#include <fmt/format.h>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <ctime>

namespace logging {

namespace {

struct LevelLook {
    std::string_view text;
    style::Style look;
};

LevelLook look_of(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::err:
    case spdlog::level::critical: return {"ERROR", {false, false, "31"}};
    case spdlog::level::warn: return {" WARN", {false, false, "33"}};
    case spdlog::level::info: return {" INFO", {false, false, "32"}};
    case spdlog::level::debug: return {"DEBUG", {false, false, "34"}};
    default: return {"TRACE", {false, false, "35"}};
    }
}

class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& dest) override {
        const std::string text =
            line(message.time, message.level, std::string_view(message.payload.data(), message.payload.size()),
                 style::enabled());
        dest.append(text.data(), text.data() + text.size());
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

}  // namespace

std::string line(std::chrono::system_clock::time_point time, spdlog::level::level_enum level, std::string_view message,
                 bool colour) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    long fraction = static_cast<long>(micros % 1'000'000);
    if (fraction < 0) {
        fraction += 1'000'000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const std::string stamp = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", utc.tm_year + 1900,
                                          utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
    const LevelLook look = look_of(level);
    // A secret value that reached a log line through an error text or a command's output leaves masked.
    return fmt::format("{} {} {}\n", style::paint(style::Dim, stamp, colour), style::paint(look.look, look.text, colour),
                       secrets::any() ? secrets::scrub(message) : std::string(message));
}

void install(std::shared_ptr<spdlog::sinks::sink> reporting) {
    auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    console->set_formatter(std::make_unique<LineFormatter>());
    std::vector<spdlog::sink_ptr> sinks{console};
    if (reporting) sinks.push_back(std::move(reporting));
    auto logger = std::make_shared<spdlog::logger>("tarvo-runner", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

}  // namespace logging
