#include <TarvoZezuzoz/Models/Agent.h>

#include <boost/url/parse.hpp>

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
    if (!github)
        return std::nullopt;
    std::string address = "https://github.com/" + *github + ".png?size=96";
    if (!boost::urls::parse_absolute_uri(address))
        return std::nullopt;
    return address;
}

bool isSameMember(const Agent& one, const Agent& other)
{
    return one.github && other.github && *one.github == *other.github;
}

bool namesPerson(const std::vector<Agent>& people, const std::string& name)
{
    return !name.empty() && std::ranges::any_of(people, [&](const Agent& person) { return person.name == name; });
}
