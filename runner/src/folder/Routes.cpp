#include "folder/Routes.h"

#include "folder/Folder.h"
#include "fs_browse/FsBrowse.h"
#include "runtime/Blocking.h"

namespace folder::routes {

namespace asio = boost::asio;

namespace {

// Runs `work` in the user's home folder and answers with its outcome.
template <class Work>
asio::awaitable<void> answer(const Needs& shared, const std::string& reqId, Work work) {
    protocol::FolderReply reply = protocol::Failure{};
    auto home = fs_browse::home();
    if (!home) {
        reply = protocol::Failure{home.error().chain()};
    } else {
        auto outcome = co_await work(*home);
        if (outcome) reply = std::move(*outcome);
        else reply = protocol::Failure{outcome.error().chain()};
    }
    shared.outbox->emit(protocol::outbound::FolderResult{reqId, std::move(reply)});
}

}  // namespace

asio::awaitable<void> files(Needs shared, const in::FolderFiles& m) {
    auto work = [&m](fs::path home) { return folder::files(std::move(home), m.path); };
    co_await answer(shared, m.reqId, std::move(work));
}

asio::awaitable<void> status(Needs shared, const in::FolderStatus& m) {
    auto work = [&m](fs::path home) { return folder::status(std::move(home), m.path); };
    co_await answer(shared, m.reqId, std::move(work));
}

asio::awaitable<void> diff(Needs shared, const in::FolderDiff& m) {
    auto work = [&m](fs::path home) { return folder::diff(std::move(home), m.path, m.file, m.oldFile); };
    co_await answer(shared, m.reqId, std::move(work));
}

asio::awaitable<void> read(Needs shared, const in::FolderRead& m) {
    auto work = [&m](fs::path home) {
        auto job = [path = m.path, file = m.file, home = std::move(home)] { return folder::read(path, file, home); };
        return runtime::blocking(std::move(job));
    };
    co_await answer(shared, m.reqId, std::move(work));
}

}  // namespace folder::routes
