#include "thumbs/Report.h"

#include "thumbs/PictureHash.h"
#include "thumbs/Rows.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace thumbs {

std::uint64_t scrollback_rows(std::size_t rows, std::uint32_t history, std::size_t start) {
    const std::size_t from_history = history > start ? history - start : 0;
    return std::min(rows, from_history);
}

Clock::time_point next_tick(Clock::time_point deadline, Clock::time_point taken) {
    return std::max(deadline, taken) + TICK;
}

asio::awaitable<void> pass(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox, Table& watches) {
    const auto state_of = [&sessions](const wire::Uuid& id) { return sessions.thumb_state(id); };
    const std::vector<Due> due = watches.select_due(Clock::now(), state_of);
    for (const Due& one : due) {
        const std::optional<sessions::Screen> screen = co_await sessions.screen(one.id, one.rows, one.history);
        if (!screen) continue;
        Cropped cropped = crop_rows(screen->text, one.rows);
        const std::uint64_t scrollback = scrollback_rows(cropped.rows.size(), screen->history, cropped.start);
        const std::uint64_t hash = picture_hash(cropped.rows, screen->cols, scrollback);
        if (!watches.record(one, hash, Clock::now())) continue;
        protocol::outbound::Thumb thumb;
        thumb.id = one.id.text();
        thumb.lines = std::move(cropped.rows);
        thumb.cols = screen->cols;
        thumb.at = sessions::now_ms();
        thumb.scrollback = scrollback;
        outbox->emit(std::move(thumb));
    }
}

asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                             Table& watches) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    Clock::time_point deadline = Clock::now();
    for (;;) {
        timer.expires_at(deadline);
        co_await timer.async_wait(asio::use_awaitable);
        deadline = next_tick(deadline, Clock::now());
        // A pass that fails unexpectedly costs that tick's thumbnails, never the reporter.
        try {
            co_await pass(sessions, outbox, watches);
        } catch (const std::exception& failure) {
            spdlog::error("thumbnail pass failed: {}", failure.what());
        }
    }
}

}  // namespace thumbs
