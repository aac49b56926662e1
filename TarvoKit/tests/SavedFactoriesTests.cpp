#include <TarvoKit/Client/Keychain.h>
#include <TarvoKit/Client/SavedZezuzoz.h>

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

SavedZezuzoz entry(std::string_view server, std::string name, Clock::time_point used = Clock::time_point(1000s))
{
    return SavedZezuzoz(boost::urls::url(server), "acme", std::move(name), used);
}

std::vector<std::string> names(const std::vector<SavedZezuzoz>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e.name);
    return out;
}

TEST(SavedZezuzoz, KeyIsOneNormalisedIdentity)
{
    struct Case {
        const char* url;
        const char* key;
    };
    for (const Case& c : {Case{"https://Factory.Example.com", "https://factory.example.com"},
                          Case{"https://factory.example.com:443/", "https://factory.example.com"},
                          Case{"https://factory.example.com:8443", "https://factory.example.com:8443"},
                          Case{"HTTP://localhost:80/org/", "http://localhost/org"},
                          Case{"http://localhost:4000", "http://localhost:4000"}})
        EXPECT_EQ(SavedZezuzoz::key(boost::urls::url(c.url)), c.key) << c.url;
    // An http and an https address are different factories: a token kept for one is never
    // handed to the other.
    EXPECT_NE(SavedZezuzoz::key(boost::urls::url("http://f.local")), SavedZezuzoz::key(boost::urls::url("https://f.local")));
}

TEST(SavedFactories, StoreAndLoadRoundTrip)
{
    MemoryUserDefaults defaults;
    EXPECT_EQ(SavedFactories::load(defaults), std::nullopt);
    std::vector<SavedZezuzoz> list{entry("https://a.example.com", "A", Clock::time_point(1'700'000'000'250ms)),
                                   entry("http://localhost:4000", "Local")};
    list[1].icon = "/icons/local.png";
    SavedFactories::store(list, defaults);
    EXPECT_EQ(SavedFactories::load(defaults), list);
    // No icon means no "icon" key, not null.
    EXPECT_EQ(defaults.data("factories")->find("null"), std::string::npos);

    SavedFactories::store({}, defaults);
    EXPECT_EQ(SavedFactories::load(defaults), std::vector<SavedZezuzoz>{});
}

TEST(SavedFactories, UnreadableListLoadsAsNone)
{
    MemoryUserDefaults defaults;
    for (const char* stored : {R"([{"server":"https://a","org":"o","name":"n"}])", "not json", R"({"server":1})",
                               R"([{"server":"https://a","org":"o","name":"n","lastUsed":1,"icon":3}])"}) {
        defaults.setData("factories", stored);
        EXPECT_EQ(SavedFactories::load(defaults), std::nullopt) << stored;
    }
}

TEST(SavedFactories, Migrate)
{
    const auto now = Clock::time_point(5000s);
    EXPECT_TRUE(SavedFactories::migrate(std::vector<SavedZezuzoz>{}, "https://a.example.com", "acme", now).empty());
    EXPECT_TRUE(SavedFactories::migrate(std::nullopt, std::nullopt, "acme", now).empty());
    EXPECT_TRUE(SavedFactories::migrate(std::nullopt, "no url", "acme", now).empty());
    const auto named = SavedFactories::migrate(std::nullopt, "https://a.example.com", "acme", now);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, "acme");
    EXPECT_EQ(named[0].lastUsed, now);
    EXPECT_EQ(SavedFactories::migrate(std::nullopt, "https://a.example.com", "local", now)[0].name, "a.example.com");
    EXPECT_EQ(SavedFactories::migrate(std::nullopt, "https://a.example.com", std::nullopt, now)[0].name, "a.example.com");
}

TEST(SavedFactories, ListOperations)
{
    std::vector<SavedZezuzoz> list{entry("https://a.example.com", "A"), entry("https://b.example.com", "B")};
    list = SavedFactories::upsert(entry("https://A.example.com:443/", "A2"), list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A2", "B"}));
    list = SavedFactories::upsert(entry("http://a.example.com", "Plain"), list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A2", "B", "Plain"}));
    EXPECT_EQ(names(SavedFactories::remove(boost::urls::url("https://a.example.com"), list)),
              (std::vector<std::string>{"B", "Plain"}));

    list = {entry("https://a", "A", Clock::time_point(5s)), entry("https://b", "B", Clock::time_point(9s)),
            entry("https://c", "C", Clock::time_point(9s))};
    EXPECT_EQ(SavedFactories::fallback(list)->name, "B");
    EXPECT_EQ(SavedFactories::fallback({}), std::nullopt);

    EXPECT_EQ(SavedFactories::zezuzoz(1, list)->name, "A");
    EXPECT_EQ(SavedFactories::zezuzoz(0, list), std::nullopt);
    EXPECT_EQ(SavedFactories::zezuzoz(4, list), std::nullopt);

    EXPECT_FALSE(SavedFactories::railShown(1, std::nullopt));
    EXPECT_TRUE(SavedFactories::railShown(2, std::nullopt));
    EXPECT_FALSE(SavedFactories::railShown(5, false));
}

template <class T>
using Operation = std::function<void(Keychain::Completion<T>)>;

// Starts one operation and waits for its completion, which never comes inside the call: the
// memory backend's through the queue the test drains, the secret service's on GLib's main
// context, within ten seconds.
template <class T>
Keychain::Result<T> completed(const Operation<T>& operation, const std::function<void()>& runPending)
{
    std::optional<Keychain::Result<T>> result;
    operation([&result](Keychain::Result<T> r) { result = std::move(r); });
    EXPECT_FALSE(result) << "completed inside the call";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < deadline)
        runPending();
    if (!result)
        return KeychainError{"no completion within ten seconds"};
    return std::move(*result);
}

TEST(Keychain, MemoryBackendKeepsOneTokenPerAccount)
{
    QueuedExecutor queue;
    auto backend = std::make_shared<MemoryKeychainBackend>(queue);
    const Keychain keychain("app.tarvo.Zezuzoz", backend);
    const std::string account = SavedZezuzoz::key(boost::urls::url("https://f.example.com"));
    const auto drain = [&queue] { queue.drain(); };
    auto read = [&](const Keychain& chain) {
        return completed<std::optional<std::string>>([&](auto done) { chain.read(account, std::move(done)); }, drain);
    };
    auto write = [&](const char* value) {
        return completed<void>([&](auto done) { keychain.write(value, account, std::move(done)); }, drain);
    };
    auto remove = [&] { return completed<void>([&](auto done) { keychain.delete_(account, std::move(done)); }, drain); };

    EXPECT_EQ(*read(keychain), std::nullopt);
    ASSERT_TRUE(write("first"));
    ASSERT_TRUE(write("sécret-✓"));
    EXPECT_EQ(backend->size(), 1u);
    EXPECT_EQ(*read(keychain), "sécret-✓");
    EXPECT_EQ(*read(Keychain("other.service", backend)), std::nullopt);
    ASSERT_TRUE(remove());
    ASSERT_TRUE(remove());
    EXPECT_EQ(*read(keychain), std::nullopt);
}

// Calls made one after another take effect in that order, before any completion has run.
TEST(Keychain, MemoryBackendKeepsTheOrderOfCalls)
{
    QueuedExecutor queue;
    const Keychain keychain("app.tarvo.Zezuzoz", std::make_shared<MemoryKeychainBackend>(queue));
    std::vector<std::string> seen;
    keychain.write("one", "a", [&seen](auto) { seen.push_back("written"); });
    keychain.read("a", [&seen](auto token) { seen.push_back(token && *token ? **token : "none"); });
    keychain.delete_("a", [&seen](auto) { seen.push_back("removed"); });
    keychain.read("a", [&seen](auto token) { seen.push_back(token && *token ? **token : "none"); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(seen, (std::vector<std::string>{"written", "one", "removed", "none"}));
}

// Without a reachable secret service every operation reports an error instead of crashing or
// pretending to have stored the token.
TEST(Keychain, SecretServiceUnreachableIsReported)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvo-test-bus", 1);
    const Keychain keychain("app.tarvo.Zezuzoz.tests", std::make_shared<SecretServiceBackend>());
    const auto glib = [] {
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::yield();
    };
    const std::string account = "https://f.example.com";
    const auto written = completed<void>([&](auto done) { keychain.write("token", account, std::move(done)); }, glib);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("Couldn't save the token"), std::string::npos) << written.error().message;
    EXPECT_FALSE(completed<std::optional<std::string>>([&](auto done) { keychain.read(account, std::move(done)); }, glib));
    EXPECT_FALSE(completed<void>([&](auto done) { keychain.delete_(account, std::move(done)); }, glib));
}

} // namespace
