#include "secrets/Serve.h"

#include "base/Overloaded.h"

namespace json = boost::json;

namespace secrets {

namespace {

json::object refusal(std::string_view text) { return json::object{{"error", text}}; }

json::object answer_of(const Answer& answer) {
    return std::visit(Overloaded{
                          [](const Values& values) {
                              json::object given;
                              for (const auto& [name, value] : values) given[name] = value;
                              return json::object{{"values", std::move(given)}};
                          },
                          [](const Refused& refused) { return refusal(refused.message); },
                          [](const errors::Error& error) { return refusal(error.chain()); },
                      },
                      answer);
}

}  // namespace

boost::asio::awaitable<json::object> serve(const json::value& question, bool connected, Requests& requests,
                                           Send send, std::chrono::steady_clock::duration limit) {
    const json::value* repo = question.is_object() ? question.get_object().if_contains("repo") : nullptr;
    if (!repo || !repo->is_string() || repo->get_string().find('/') == json::string::npos)
        co_return refusal("Which repo? Give it as owner/name.");
    if (!connected) co_return refusal("The runner isn't connected to the factory right now.");
    const Answer answer =
        co_await requests.request(std::move(send), std::nullopt, std::string(repo->get_string()), limit);
    co_return answer_of(answer);
}

boost::asio::awaitable<json::object> serve_peer(std::optional<std::uint32_t> peer, const Inside& inside,
                                                const json::value& question, bool connected, Requests& requests,
                                                Send send, std::chrono::steady_clock::duration limit) {
    if (!peer) co_return refusal("The runner couldn't tell which process asked, so it won't answer.");
    const bool from_session = co_await inside(*peer);
    if (from_session)
        co_return refusal("Secrets can't be pulled from inside a factory session; run `tarvo-runner secrets pull` in "
                          "your own terminal.");
    json::object answer = co_await serve(question, connected, requests, std::move(send), limit);
    co_return answer;
}

}  // namespace secrets
