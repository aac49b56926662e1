#include <TarvoZezuzoz/Models/Agent.h>

#include <boost/url/url.hpp>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c != ' ') {
            word.push_back(c);
            continue;
        }
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// The byte length of the UTF-8 character that starts with `lead`.
std::size_t characterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string firstCharacter(const std::string& word)
{
    return word.substr(0, characterLength(static_cast<unsigned char>(word.front())));
}

std::string lastCharacter(const std::string& text)
{
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return text.substr(start);
}

// A GitHub login: letters, digits and hyphens, with "[bot]" after an app's name. Anything else
// could turn the avatar address into another path, query or fragment, so it gets no address.
bool isLogin(std::string_view login)
{
    constexpr std::string_view botSuffix = "[bot]";
    if (login.ends_with(botSuffix))
        login.remove_suffix(botSuffix.size());
    return !login.empty() && std::ranges::all_of(login, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

} // namespace

std::string Agent::firstName() const
{
    const auto words = wordsOf(name);
    return words.empty() ? std::string() : words.front();
}

std::string Agent::initials() const
{
    if (!isHuman)
        return name.empty() ? std::string() : lastCharacter(name);
    std::string result;
    for (const auto& word : wordsOf(name))
        result += firstCharacter(word);
    return result;
}

std::optional<std::string> Agent::avatarURL() const
{
    if (!github || !isLogin(*github))
        return std::nullopt;
    // The login is one path segment, percent-encoded as such.
    boost::urls::url address("https://github.com");
    address.segments().push_back(*github + ".png");
    address.set_query("size=96");
    return std::string(address.buffer());
}

bool isSameMember(const Agent& one, const Agent& other)
{
    return one.github && other.github && !one.github->empty() && *one.github == *other.github;
}

bool includesMember(const std::vector<Agent>& people, const Agent& member)
{
    return std::ranges::any_of(people, [&](const Agent& person) { return isSameMember(person, member); });
}
