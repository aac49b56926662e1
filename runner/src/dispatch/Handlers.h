#pragma once
// The work behind each kind `handle` routes: one `route` per kind. Kinds whose modules this build does
// not have yet are answered with their error reply, so no request is left waiting.
#include "dispatch/Handle.h"
#include "errors.h"
#include "fs_browse/FsBrowse.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace dispatch {

namespace in = protocol::inbound;

// Starts one task that answers a folder request with one "folder.result"; nobody waits for it.
template <class Work>
void folder_request(const Shared& shared, std::string reqId, Work work) {
    boost::asio::co_spawn(
        shared.executor,
        [shared, reqId = std::move(reqId), work = std::move(work)]() mutable -> boost::asio::awaitable<void> {
            protocol::FolderReply reply = protocol::Failure{};
            try {
                auto home = fs_browse::home();
                if (!home) {
                    reply = protocol::Failure{home.error().chain()};
                } else {
                    auto outcome = co_await work(*home);
                    if (outcome) reply = std::move(*outcome);
                    else reply = protocol::Failure{outcome.error().chain()};
                }
            } catch (const std::exception& failure) {
                reply = protocol::Failure{failure.what()};
            }
            shared.sessions.emit(protocol::outbound::FolderResult{reqId, std::move(reply)});
        },
        boost::asio::detached);
}

void route(const Shared& shared, in::FsList message);
void route(const Shared& shared, in::FsMkdir message);
void route(const Shared& shared, in::FolderFiles message);
void route(const Shared& shared, in::FolderStatus message);
void route(const Shared& shared, in::FolderDiff message);
void route(const Shared& shared, in::FolderRead message);
void route(const Shared& shared, in::FileStat message);
void route(const Shared& shared, in::FileRead message);
void route(const Shared& shared, in::RunnerRestart message);
void route(const Shared& shared, in::SessionOpen message);
void route(const Shared& shared, in::SessionInput message);
void route(const Shared& shared, in::SessionKill message);
void route(const Shared& shared, in::SessionCapture message);
void route(const Shared& shared, in::SessionResize message);
void route(const Shared& shared, in::SessionReplay message);
void route(const Shared& shared, in::SessionEventsSubscribe message);
void route(const Shared& shared, in::ThumbsWatch message);
void route(const Shared& shared, in::SecretsReply message);

// Logs that a kind's module is not part of this build.
void log_unavailable(std::string_view type);

}  // namespace dispatch
