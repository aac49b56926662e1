#pragma once

// The token store: the bearer token of each factory a person signed in to, found again by the
// store's service and the factory's account (SavedZezuzoz::key). Tokens live only in a secret
// store: the desktop's secret service, or memory in tests and headless runs; never in the
// preferences.

#include <boost/system/result.hpp>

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

// Where the secrets actually go.
class KeychainBackend {
public:
    template <class T>
    using Result = boost::system::result<T, KeychainError>;

    virtual ~KeychainBackend() = default;
    virtual Result<std::optional<std::string>> read(std::string_view service, std::string_view account) = 0;
    // Replaces any secret stored for the same service and account.
    virtual Result<void> write(std::string_view service, std::string_view account, std::string_view secret) = 0;
    // Removing a secret that is not there succeeds.
    virtual Result<void> remove(std::string_view service, std::string_view account) = 0;
};

class MemoryKeychainBackend final : public KeychainBackend {
public:
    Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override;
    Result<void> write(std::string_view service, std::string_view account, std::string_view secret) override;
    Result<void> remove(std::string_view service, std::string_view account) override;

    std::size_t size() const { return m_items.size(); }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_items;
};

// The desktop's secret service (libsecret): one item per factory, labelled with its account.
// Every failure to reach or use the service comes back as a KeychainError.
class SecretServiceBackend final : public KeychainBackend {
public:
    Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override;
    Result<void> write(std::string_view service, std::string_view account, std::string_view secret) override;
    Result<void> remove(std::string_view service, std::string_view account) override;
};

class Keychain {
public:
    template <class T>
    using Result = KeychainBackend::Result<T>;

    Keychain(std::string service, std::shared_ptr<KeychainBackend> backend);

    const std::string& service() const { return m_service; }

    // The token stored for the account; none when there is none.
    Result<std::optional<std::string>> read(std::string_view account) const;
    Result<void> write(std::string_view value, std::string_view account) const;
    Result<void> delete_(std::string_view account) const;

private:
    std::string m_service;
    std::shared_ptr<KeychainBackend> m_backend;
};
