#include <TarvoKit/Client/Keychain.h>

#include <boost/throw_exception.hpp>

#include <stdexcept>

void throw_exception_from_error(const KeychainError& error, const boost::source_location& location)
{
    boost::throw_exception(std::runtime_error(error.message), location);
}

void MemoryKeychainBackend::read(std::string_view service, std::string_view account,
                                 Completion<std::optional<std::string>> done)
{
    const auto found = m_items.find({std::string(service), std::string(account)});
    std::optional<std::string> secret;
    if (found != m_items.end())
        secret = found->second;
    m_executor.post([done = std::move(done), secret = std::move(secret)] { done(secret); });
}

void MemoryKeychainBackend::write(std::string_view service, std::string_view account, std::string_view secret,
                                  Completion<void> done)
{
    m_items[{std::string(service), std::string(account)}] = std::string(secret);
    m_executor.post([done = std::move(done)] { done({}); });
}

void MemoryKeychainBackend::remove(std::string_view service, std::string_view account, Completion<void> done)
{
    m_items.erase({std::string(service), std::string(account)});
    m_executor.post([done = std::move(done)] { done({}); });
}

Keychain::Keychain(std::string service, std::shared_ptr<KeychainBackend> backend)
    : m_service(std::move(service)), m_backend(std::move(backend))
{
}

void Keychain::read(std::string_view account, Completion<std::optional<std::string>> done) const
{
    m_backend->read(m_service, account, std::move(done));
}

void Keychain::write(std::string_view value, std::string_view account, Completion<void> done) const
{
    m_backend->write(m_service, account, value, std::move(done));
}

void Keychain::delete_(std::string_view account, Completion<void> done) const
{
    m_backend->remove(m_service, account, std::move(done));
}
