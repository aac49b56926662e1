#pragma once
// The folder view's requests: the files of a folder, its git status, one file's diff and one file's text.
// Each runs in a task of its own and answers with one "folder.result", which carries the error when the
// work failed.
#include "connection/Sender.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace folder::routes {

// What the folder handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

boost::asio::awaitable<void> files(Needs shared, const in::FolderFiles& m);
boost::asio::awaitable<void> status(Needs shared, const in::FolderStatus& m);
boost::asio::awaitable<void> diff(Needs shared, const in::FolderDiff& m);
boost::asio::awaitable<void> read(Needs shared, const in::FolderRead& m);

inline std::optional<protocol::Outbound> folder_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return protocol::outbound::FolderResult{*req, protocol::Failure{why.message}};
}

using Answer = protocol::outbound::FolderResult;

inline constexpr auto rows = std::tuple{
    Row<in::FolderFiles, Answer>{.handler = &files, .failure = folder_failure},
    Row<in::FolderStatus, Answer>{.handler = &status, .failure = folder_failure},
    Row<in::FolderDiff, Answer>{.handler = &diff, .failure = folder_failure},
    Row<in::FolderRead, Answer>{.handler = &read, .failure = folder_failure},
};

}  // namespace folder::routes
