#pragma once

// The token store: the bearer token of each factory a person signed in to, found again by the
// store's service and the factory's account (SavedZezuzoz::key). Tokens live only in a secret
// store: the desktop's secret service, or memory in tests and headless runs; never in the
// preferences.

#include <TarvoKit/Client/Executor.h>

#include <boost/system/result.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct KeychainError {
    // A sentence a person can act on, with the store's own reason.
    std::string message;
};

[[noreturn]] void throw_exception_from_error(const KeychainError& error, const boost::source_location& location);

// Where the secrets actually go. Every operation completes later, never inside the call, so that
// a store waiting for the person to unlock it never holds up a window.
class KeychainBackend {
public:
    template <class T>
    using Result = boost::system::result<T, KeychainError>;
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~KeychainBackend() = default;
    virtual void read(std::string_view service, std::string_view account, Completion<std::optional<std::string>> done) = 0;
    // Replaces any secret stored for the same service and account.
    virtual void write(std::string_view service, std::string_view account, std::string_view secret, Completion<void> done) = 0;
    // Removing a secret that is not there succeeds.
    virtual void remove(std::string_view service, std::string_view account, Completion<void> done) = 0;
};

// Secrets in memory, for tests and headless runs. Each operation takes effect at once, in the
// order of the calls, and reports through the executor like the desktop's store would.
class MemoryKeychainBackend final : public KeychainBackend {
public:
    explicit MemoryKeychainBackend(Executor& executor) : m_executor(executor) {}

    void read(std::string_view service, std::string_view account, Completion<std::optional<std::string>> done) override;
    void write(std::string_view service, std::string_view account, std::string_view secret, Completion<void> done) override;
    void remove(std::string_view service, std::string_view account, Completion<void> done) override;

    std::size_t size() const { return m_items.size(); }

private:
    Executor& m_executor;
    std::map<std::pair<std::string, std::string>, std::string> m_items;
};

// The desktop's secret service (libsecret): one item per factory, labelled with its account.
// Completions run on the calling thread's GLib main context, which Qt's event loop runs on this
// desktop. Every failure to reach or use the service comes back as a KeychainError.
class SecretServiceBackend final : public KeychainBackend {
public:
    void read(std::string_view service, std::string_view account, Completion<std::optional<std::string>> done) override;
    void write(std::string_view service, std::string_view account, std::string_view secret, Completion<void> done) override;
    void remove(std::string_view service, std::string_view account, Completion<void> done) override;
};

class Keychain {
public:
    template <class T>
    using Result = KeychainBackend::Result<T>;
    template <class T>
    using Completion = KeychainBackend::Completion<T>;

    Keychain(std::string service, std::shared_ptr<KeychainBackend> backend);

    const std::string& service() const { return m_service; }

    // The token stored for the account; none when there is none.
    void read(std::string_view account, Completion<std::optional<std::string>> done) const;
    void write(std::string_view value, std::string_view account, Completion<void> done) const;
    void delete_(std::string_view account, Completion<void> done) const;

private:
    std::string m_service;
    std::shared_ptr<KeychainBackend> m_backend;
};
