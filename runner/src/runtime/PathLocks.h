#pragma once
// runtime::PathLocks: one asynchronous lock per file-system path, made on first use and gone when nobody
// holds or waits for it. Work on one path takes turns; work on different paths never waits.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace runtime {

class PathLocks {
    struct Slot;

public:
    // Held while the work runs; letting go of it lets the next one on the same path start.
    class Turn {
    public:
        Turn(Turn&&) noexcept = default;
        Turn& operator=(Turn&&) noexcept = default;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() = default;

    private:
        friend class PathLocks;
        struct Release {
            void operator()(Slot* slot) const;
        };
        explicit Turn(Slot* slot) : m_slot(slot) {}
        std::unique_ptr<Slot, Release> m_slot;
    };

    explicit PathLocks(boost::asio::any_io_executor executor);
    ~PathLocks();
    PathLocks(const PathLocks&) = delete;
    PathLocks& operator=(const PathLocks&) = delete;

    // Waits until nobody else holds the path, then holds it. Paths are compared by their canonical form, so
    // a spelling with "." or ".." in it and a link to the folder are one path. A cancelled wait holds nothing.
    boost::asio::awaitable<Turn> take(std::filesystem::path path);
    // Paths held or waited for now.
    std::size_t busy() const;
    // Those holding or waiting for the path now.
    std::size_t queued(const std::filesystem::path& path) const;

private:
    Slot* enter(const std::filesystem::path& key);
    void leave(Slot* slot);

    boost::asio::any_io_executor m_executor;
    mutable std::mutex m_mutex;
    std::map<std::filesystem::path, std::unique_ptr<Slot>> m_slots;
};

}  // namespace runtime
