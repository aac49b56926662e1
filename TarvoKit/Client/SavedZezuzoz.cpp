#include <TarvoKit/Client/SavedZezuzoz.h>

#include <TarvoKit/Client/UnicodeText.h>
#include <TarvoKit/Client/ZezuzozAPI.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>

#include <cmath>

namespace {

// Stored dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::chrono::seconds referenceDate{978'307'200};

double storedDate(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch() - referenceDate).count();
}

std::chrono::system_clock::time_point readDate(double seconds)
{
    // Microseconds keep the stored fraction exact without overflowing a double's precision.
    return std::chrono::system_clock::time_point(
        std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds)) + referenceDate);
}

std::optional<SavedZezuzoz> readEntry(const boost::json::value& json)
{
    const auto* object = json.if_object();
    if (!object)
        return std::nullopt;
    const auto* server = object->if_contains("server");
    const auto* org = object->if_contains("org");
    const auto* name = object->if_contains("name");
    const auto* lastUsed = object->if_contains("lastUsed");
    if (!server || !server->is_string() || !org || !org->is_string() || !name || !name->is_string() || !lastUsed
        || !lastUsed->is_number())
        return std::nullopt;
    const auto url = ZezuzozAPI::readAddress(server->get_string());
    if (!url)
        return std::nullopt;
    std::optional<std::string> icon;
    if (const auto* stored = object->if_contains("icon"); stored && !stored->is_null()) {
        if (!stored->is_string())
            return std::nullopt;
        icon = std::string(stored->get_string());
    }
    return SavedZezuzoz(boost::urls::url(*url), std::string(org->get_string()), std::string(name->get_string()),
                        readDate(lastUsed->to_number<double>()), std::move(icon));
}

} // namespace

SavedZezuzoz::SavedZezuzoz(boost::urls::url server, std::string org, std::string name,
                           std::chrono::system_clock::time_point lastUsed, std::optional<std::string> icon)
    : server(std::move(server)), org(std::move(org)), name(std::move(name)), lastUsed(lastUsed), icon(std::move(icon))
{
}

std::string SavedZezuzoz::key(const boost::urls::url_view_base& url)
{
    const std::string scheme = UnicodeText::asciiLowercased(url.scheme());
    std::string identity = scheme + "://" + UnicodeText::asciiLowercased(url.encoded_host());
    if (url.has_port()) {
        const bool defaultPort = (scheme == "https" && url.port_number() == 443) || (scheme == "http" && url.port_number() == 80);
        if (!defaultPort)
            identity += ":" + std::string(url.port());
    }
    std::string_view path = url.encoded_path();
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    identity += path;
    return identity;
}

namespace SavedFactories {

std::optional<std::vector<SavedZezuzoz>> load(const UserDefaults& defaults)
{
    const auto stored = defaults.data(defaultsKey);
    if (!stored)
        return std::nullopt;
    boost::system::error_code error;
    const boost::json::value json = boost::json::parse(*stored, error);
    if (error || !json.is_array())
        return std::nullopt;
    std::vector<SavedZezuzoz> list;
    for (const auto& element : json.get_array()) {
        auto entry = readEntry(element);
        if (!entry)
            return std::nullopt;
        list.push_back(std::move(*entry));
    }
    return list;
}

void store(const std::vector<SavedZezuzoz>& list, UserDefaults& defaults)
{
    boost::json::array array;
    for (const SavedZezuzoz& entry : list) {
        const double lastUsed = storedDate(entry.lastUsed);
        if (!std::isfinite(lastUsed)) {
            defaults.removeObject(defaultsKey);
            return;
        }
        boost::json::object object{{"server", entry.server.buffer()}, {"org", entry.org}, {"name", entry.name},
                                   {"lastUsed", lastUsed}};
        if (entry.icon)
            object["icon"] = *entry.icon;
        array.push_back(std::move(object));
    }
    defaults.setData(defaultsKey, boost::json::serialize(array));
}

std::vector<SavedZezuzoz> migrate(std::optional<std::vector<SavedZezuzoz>> saved, std::optional<std::string_view> currentURL,
                                  std::optional<std::string_view> currentOrg, std::chrono::system_clock::time_point now)
{
    if (saved)
        return std::move(*saved);
    if (!currentURL)
        return {};
    const auto url = ZezuzozAPI::readAddress(*currentURL);
    if (!url || !url->has_authority() || url->encoded_host().empty())
        return {};
    std::string org(currentOrg.value_or(""));
    std::string name = org.empty() || org == "local" ? std::string(url->host()) : org;
    return {SavedZezuzoz(boost::urls::url(*url), std::move(org), std::move(name), now)};
}

std::vector<SavedZezuzoz> upsert(const SavedZezuzoz& entry, std::vector<SavedZezuzoz> list)
{
    const std::string key = entry.id();
    for (SavedZezuzoz& existing : list) {
        if (existing.id() == key) {
            existing = entry;
            return list;
        }
    }
    list.push_back(entry);
    return list;
}

std::vector<SavedZezuzoz> remove(const boost::urls::url_view_base& url, std::vector<SavedZezuzoz> list)
{
    const std::string key = SavedZezuzoz::key(url);
    std::erase_if(list, [&key](const SavedZezuzoz& entry) { return entry.id() == key; });
    return list;
}

std::optional<SavedZezuzoz> fallback(const std::vector<SavedZezuzoz>& list)
{
    const SavedZezuzoz* latest = nullptr;
    for (const SavedZezuzoz& entry : list)
        if (!latest || entry.lastUsed > latest->lastUsed)
            latest = &entry;
    if (!latest)
        return std::nullopt;
    return *latest;
}

bool railShown(std::size_t count, std::optional<bool> preference)
{
    return preference.value_or(count > 1);
}

std::optional<SavedZezuzoz> zezuzoz(std::int64_t forShortcut, const std::vector<SavedZezuzoz>& list)
{
    if (forShortcut < 1 || forShortcut > static_cast<std::int64_t>(list.size()))
        return std::nullopt;
    return list[static_cast<std::size_t>(forShortcut - 1)];
}

} // namespace SavedFactories
