#include <TarvoKit/Client/HTTPTransport.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

std::optional<std::string> HTTPRequest::header(std::string_view name) const
{
    const std::string wanted = UnicodeText::asciiLowercased(name);
    for (const auto& [key, value] : headers)
        if (UnicodeText::asciiLowercased(key) == wanted)
            return value;
    return std::nullopt;
}

TransportError TransportError::tooLarge(std::uint64_t maxBody)
{
    const std::uint64_t megabytes = std::max<std::uint64_t>(1, maxBody / (1024 * 1024));
    return {Code::other, "It's over " + std::to_string(megabytes) + " MB."};
}

void throw_exception_from_error(const TransportError& error, const boost::source_location& location)
{
    boost::throw_exception(std::runtime_error(error.description), location);
}

struct HTTPCall::State {
    std::mutex mutex;
    bool finished = false;
    bool cancelled = false;
    std::function<void()> abort;

    // Whether the completion may run now; after this, cancelling does nothing.
    bool claim()
    {
        const std::lock_guard lock(mutex);
        if (cancelled || finished)
            return false;
        finished = true;
        abort = nullptr;
        return true;
    }
};

void HTTPCall::cancel()
{
    if (!m_state)
        return;
    std::function<void()> abort;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->finished || m_state->cancelled)
            return;
        m_state->cancelled = true;
        abort = std::move(m_state->abort);
    }
    if (abort)
        abort();
}

bool HTTPCall::pending() const
{
    if (!m_state)
        return false;
    const std::lock_guard lock(m_state->mutex);
    return !m_state->finished && !m_state->cancelled;
}

HTTPCall HTTPTransport::send(const HTTPRequest& request, Completion done)
{
    auto state = std::make_shared<HTTPCall::State>();
    // Every transport keeps the limit, whether or not it could stop the transfer early.
    auto finish = [this, state, maxBody = request.maxBody, done = std::move(done)](Answer answer) mutable {
        if (maxBody > 0 && answer && answer->body.size() > maxBody)
            answer = TransportError::tooLarge(maxBody);
        post([state, done = std::move(done), answer = std::move(answer)]() mutable {
            if (state->claim())
                done(std::move(answer));
        });
    };
    auto abort = start(request, std::move(finish));
    {
        const std::lock_guard lock(state->mutex);
        if (!state->finished)
            state->abort = std::move(abort);
    }
    return HTTPCall(std::move(state));
}
