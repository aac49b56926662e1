#include "runtime/TaskGroup.h"

#include "runtime/Wake.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/multiple_exceptions.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/system_error.hpp>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace runtime {

namespace {

struct Child {
    Child(std::string name, asio::strand<asio::any_io_executor> strand) : name(std::move(name)), strand(std::move(strand)) {}

    std::string name;
    asio::strand<asio::any_io_executor> strand;
    asio::cancellation_signal signal;
};

// Runs on the child's strand, where its signal is only ever touched.
void cancel_child(const std::shared_ptr<Child>& child) {
    asio::dispatch(child->strand, [child] { child->signal.emit(asio::cancellation_type::terminal); });
}

bool cancelled(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const boost::system::system_error& error) {
        return error.code() == asio::error::operation_aborted;
    } catch (const asio::multiple_exceptions& several) {
        // Awaitable operators report a cancellation that reached both of their waits this way.
        return several.first_exception() && cancelled(several.first_exception());
    } catch (...) {
        return false;
    }
}

std::string reason(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

struct TaskGroup::State {
    explicit State(const asio::any_io_executor& executor) : ended(executor) {}

    mutable std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Child>> children;
    std::uint64_t next = 0;
    bool stopping = false;
    // Raised whenever a child ends, so that a stop waiting for the last one wakes, also when an earlier
    // stop gave up waiting.
    Wake ended;

    bool is_stopping() const {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // The failure is told before the child is counted out, so that whoever waits for the count sees it.
    void finished(const Child& child, std::uint64_t id, const std::exception_ptr& failure) {
        if (failure && !cancelled(failure)) spdlog::error("{} ended with a failure: {}", child.name, reason(failure));
        {
            std::lock_guard lock(mutex);
            children.erase(id);
        }
        ended.raise();
    }
};

TaskGroup::TaskGroup(asio::any_io_executor executor)
    : m_executor(std::move(executor)), m_state(std::make_shared<State>(m_executor)) {}

TaskGroup::~TaskGroup() {
    std::lock_guard lock(m_state->mutex);
    for (const auto& [id, child] : m_state->children) cancel_child(child);
}

bool TaskGroup::spawn(std::string name, asio::awaitable<void> task) {
    std::shared_ptr<Child> child;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping) return false;
        id = m_state->next++;
        child = std::make_shared<Child>(std::move(name), asio::make_strand(m_executor));
        m_state->children.emplace(id, child);
    }
    // Started on its strand, so that the signal's slot is never set up while a stop emits on it. A stop that
    // began in between found the child listed but could not reach it yet: it is cancelled here instead.
    asio::dispatch(child->strand, [state = m_state, child, id, task = std::move(task)]() mutable {
        auto done = [state, child, id](std::exception_ptr failure) {
            child->signal.slot().clear();
            state->finished(*child, id, failure);
        };
        asio::co_spawn(child->strand, std::move(task), asio::bind_cancellation_slot(child->signal.slot(), std::move(done)));
        if (state->is_stopping()) child->signal.emit(asio::cancellation_type::terminal);
    });
    return true;
}

std::size_t TaskGroup::running() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->children.size();
}

bool TaskGroup::stopping() const { return m_state->is_stopping(); }

void TaskGroup::cancel() {
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
    for (const auto& [id, child] : m_state->children) cancel_child(child);
}

asio::awaitable<Stopped> TaskGroup::stop(std::chrono::milliseconds grace) {
    cancel();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (running() > 0 && std::chrono::steady_clock::now() < deadline)
        co_await m_state->ended.wait(deadline - std::chrono::steady_clock::now());
    Stopped stopped;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& [id, child] : m_state->children) stopped.abandoned.push_back(child->name);
    }
    for (const auto& name : stopped.abandoned)
        spdlog::warn("{} did not end within {} ms of being cancelled; going on without it", name, grace.count());
    co_return stopped;
}

}  // namespace runtime
