#pragma once
// The tool server's two backends. Inside a runner session each call travels as one line over the
// runner's hook socket to the daemon, which relays it to the factory; outside a session every call fails
// with a sentence saying so.
#include "mcp/Tools.h"

#include <filesystem>
#include <memory>
#include <string>

namespace mcp {

// How long a call waits for the runner's answer: longer than the runner itself waits for the factory.
inline constexpr std::chrono::seconds kRunnerAnswerLimit{75};
// The longest answer line taken from the runner.
inline constexpr std::size_t kAnswerLineLimit = 64 * 1024 * 1024;

class SocketBackend final : public Backend {
public:
    SocketBackend(std::filesystem::path socket, std::string session,
                  std::chrono::milliseconds answer_limit = kRunnerAnswerLimit)
        : m_socket(std::move(socket)), m_session(std::move(session)), m_answer_limit(answer_limit) {}

    // One connection per call: connect, write the tool-call line, read one answer line, close.
    Answer call(std::string_view tool, const boost::json::value& args) const override;
    void sleep(std::chrono::seconds duration) const override;

    // The line written for a call, line feed included.
    std::string call_line(std::string_view tool, const boost::json::value& args) const;

private:
    std::filesystem::path m_socket;
    std::string m_session;
    std::chrono::milliseconds m_answer_limit;
};

class NoSession final : public Backend {
public:
    Answer call(std::string_view tool, const boost::json::value& args) const override;
    void sleep(std::chrono::seconds duration) const override;
};

// The runner's answer line read as the call's answer.
Answer answer_of(std::string_view line);

// A socket backend when both TARVO_HOOK_SOCKET and TARVO_SESSION_ID hold text that is valid and not empty;
// otherwise the backend for a process outside any session. Arguments are the variables' raw values.
std::shared_ptr<const Backend> choose_backend(const char* hook_socket, const char* session_id);

}  // namespace mcp
