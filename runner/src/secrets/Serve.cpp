#include "secrets/Serve.h"

#include "base/Overloaded.h"

namespace json = boost::json;

namespace secrets {

boost::asio::awaitable<json::object> serve(const json::value& question, bool connected, Send send,
                                           std::chrono::steady_clock::duration limit) {
    const json::value* repo = question.is_object() ? question.get_object().if_contains("repo") : nullptr;
    if (!repo || !repo->is_string() || repo->get_string().find('/') == json::string::npos)
        co_return json::object{{"error", "Which repo? Give it as owner/name."}};
    if (!connected) co_return json::object{{"error", "The runner isn't connected to the factory right now."}};
    auto answer = co_await request(std::move(send), std::nullopt, std::string(repo->get_string()), limit);
    co_return std::visit(Overloaded{
                             [](const Values& values) {
                                 json::object given;
                                 for (const auto& [name, value] : values) given[name] = value;
                                 return json::object{{"values", std::move(given)}};
                             },
                             [](const Refused& refused) { return json::object{{"error", refused.message}}; },
                             [](const errors::Error& error) { return json::object{{"error", error.chain()}}; },
                         },
                         answer);
}

boost::asio::awaitable<json::object> serve_peer(std::optional<std::uint32_t> peer, const Inside& inside,
                                                const json::value& question, bool connected, Send send,
                                                std::chrono::steady_clock::duration limit) {
    if (!peer) co_return json::object{{"error", "The runner couldn't tell which process asked, so it won't answer."}};
    if (co_await inside(*peer))
        co_return json::object{{"error", "Secrets can't be pulled from inside a factory session; run `tarvo-runner "
                                         "secrets pull` in your own terminal."}};
    co_return co_await serve(question, connected, std::move(send), limit);
}

}  // namespace secrets
