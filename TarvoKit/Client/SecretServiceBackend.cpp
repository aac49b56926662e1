#include <TarvoKit/Client/Keychain.h>

#include <libsecret/secret.h>

namespace {

// Items are found by the store's service and the factory's account.
const SecretSchema* tokenSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "app.tarvo.Zezuzoz.Token";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

KeychainError failure(std::string_view what, GError* error)
{
    KeychainError result{std::string(what) + ": " + (error && error->message ? error->message : "unknown error")};
    if (error)
        g_error_free(error);
    return result;
}

} // namespace

KeychainBackend::Result<std::optional<std::string>> SecretServiceBackend::read(std::string_view service,
                                                                               std::string_view account)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(tokenSchema(), nullptr, &error, "service", serviceText.c_str(),
                                                "account", accountText.c_str(), nullptr);
    if (error)
        return failure("Couldn't read the token from the secret service", error);
    if (!secret)
        return std::optional<std::string>();
    std::optional<std::string> token(secret);
    secret_password_free(secret);
    return token;
}

KeychainBackend::Result<void> SecretServiceBackend::write(std::string_view service, std::string_view account,
                                                          std::string_view secret)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    const std::string secretText(secret);
    const std::string label = "Tarvo Zezuzoz token for " + accountText;
    GError* error = nullptr;
    // Storing with the same attributes replaces the earlier item, so no stale copy remains.
    const gboolean stored = secret_password_store_sync(tokenSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secretText.c_str(), nullptr, &error, "service",
                                                       serviceText.c_str(), "account", accountText.c_str(), nullptr);
    if (error || !stored)
        return failure("Couldn't save the token in the secret service", error);
    return {};
}

KeychainBackend::Result<void> SecretServiceBackend::remove(std::string_view service, std::string_view account)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    GError* error = nullptr;
    secret_password_clear_sync(tokenSchema(), nullptr, &error, "service", serviceText.c_str(), "account",
                               accountText.c_str(), nullptr);
    if (error)
        return failure("Couldn't remove the token from the secret service", error);
    return {};
}
