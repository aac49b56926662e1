#pragma once
// Errors as values: a message a person can act on, over the chain of causes that led to it.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace errors {

class Error {
public:
    explicit Error(std::string message, std::vector<std::string> causes = {})
        : m_message(std::move(message)), m_causes(std::move(causes)) {}

    const std::string& message() const { return m_message; }
    const std::vector<std::string>& causes() const { return m_causes; }

    // This error becomes the first cause below `text`.
    Error context(std::string text) const;
    // The message and every cause on one line, joined by ": ".
    std::string chain() const;
    // What the process entry writes to standard error: "Error: ", the message and "Caused by:" with the causes.
    std::string report() const;

private:
    std::string m_message;
    std::vector<std::string> m_causes;
};

// The error of a failed system call, from its errno value.
Error os_error(int code);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    bool ok() const { return m_state.index() == 0; }
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &std::get<0>(m_state); }
    const T* operator->() const { return &std::get<0>(m_state); }
    T& operator*() & { return std::get<0>(m_state); }
    const T& operator*() const& { return std::get<0>(m_state); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    explicit operator bool() const { return !m_error; }
    bool ok() const { return !m_error; }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

}  // namespace errors
