#include <TarvoKit/Client/Keychain.h>

#include <boost/throw_exception.hpp>

#include <stdexcept>

void throw_exception_from_error(const KeychainError& error, const boost::source_location& location)
{
    boost::throw_exception(std::runtime_error(error.message), location);
}

KeychainBackend::Result<std::optional<std::string>> MemoryKeychainBackend::read(std::string_view service,
                                                                                std::string_view account)
{
    const auto found = m_items.find({std::string(service), std::string(account)});
    if (found == m_items.end())
        return std::optional<std::string>();
    return std::optional<std::string>(found->second);
}

KeychainBackend::Result<void> MemoryKeychainBackend::write(std::string_view service, std::string_view account,
                                                           std::string_view secret)
{
    m_items[{std::string(service), std::string(account)}] = std::string(secret);
    return {};
}

KeychainBackend::Result<void> MemoryKeychainBackend::remove(std::string_view service, std::string_view account)
{
    m_items.erase({std::string(service), std::string(account)});
    return {};
}

Keychain::Keychain(std::string service, std::shared_ptr<KeychainBackend> backend)
    : m_service(std::move(service)), m_backend(std::move(backend))
{
}

Keychain::Result<std::optional<std::string>> Keychain::read(std::string_view account) const
{
    return m_backend->read(m_service, account);
}

Keychain::Result<void> Keychain::write(std::string_view value, std::string_view account) const
{
    return m_backend->write(m_service, account, value);
}

Keychain::Result<void> Keychain::delete_(std::string_view account) const
{
    return m_backend->remove(m_service, account);
}
