#include <TarvoKit/Client/Keychain.h>

#include <libsecret/secret.h>

#include <memory>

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

// The completion travels through libsecret as the callback's user data and is freed when it
// has run.
template <class T>
using Pending = KeychainBackend::Completion<T>;

template <class T>
gpointer hold(Pending<T> done)
{
    return new Pending<T>(std::move(done));
}

template <class T>
void finish(gpointer data, KeychainBackend::Result<T> result)
{
    const std::unique_ptr<Pending<T>> done(static_cast<Pending<T>*>(data));
    (*done)(std::move(result));
}

void lookedUp(GObject*, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(result, &error);
    if (error)
        return finish<std::optional<std::string>>(data, failure("Couldn't read the token from the secret service", error));
    std::optional<std::string> token;
    if (secret) {
        token = std::string(secret);
        secret_password_free(secret);
    }
    finish<std::optional<std::string>>(data, std::move(token));
}

void stored(GObject*, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    const gboolean done = secret_password_store_finish(result, &error);
    if (error || !done)
        return finish<void>(data, failure("Couldn't save the token in the secret service", error));
    finish<void>(data, {});
}

void cleared(GObject*, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    if (error)
        return finish<void>(data, failure("Couldn't remove the token from the secret service", error));
    finish<void>(data, {});
}

} // namespace

void SecretServiceBackend::read(std::string_view service, std::string_view account,
                                Completion<std::optional<std::string>> done)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    secret_password_lookup(tokenSchema(), nullptr, lookedUp, hold(std::move(done)), "service", serviceText.c_str(), "account",
                           accountText.c_str(), nullptr);
}

// Storing with the same attributes replaces the earlier item, so no stale copy remains.
void SecretServiceBackend::write(std::string_view service, std::string_view account, std::string_view secret,
                                 Completion<void> done)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    const std::string secretText(secret);
    const std::string label = "Tarvo Zezuzoz token for " + accountText;
    secret_password_store(tokenSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secretText.c_str(), nullptr, stored,
                          hold(std::move(done)), "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
}

void SecretServiceBackend::remove(std::string_view service, std::string_view account, Completion<void> done)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    secret_password_clear(tokenSchema(), nullptr, cleared, hold(std::move(done)), "service", serviceText.c_str(), "account",
                          accountText.c_str(), nullptr);
}
