#include <TarvoZezuzoz/Models/Demo/DemoScript.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace DemoScript {
namespace {

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<std::string> steps(std::string_view script)
{
    return split(script, ';');
}

std::optional<std::vector<std::string>> demoAction(std::string_view step)
{
    std::vector<std::string> words = split(Wire::trimSpacesAndTabs(step), ':');
    if (words.size() >= 2 || (words.size() == 1 && words.front() == "empty"))
        return words;
    return std::nullopt;
}

bool blank(std::string_view step)
{
    return Wire::trimSpacesAndTabs(step).empty();
}

std::string rest(const std::vector<std::string>& words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from)
            text += ':';
        text += words[i];
    }
    return text;
}

bool flag(std::string_view word)
{
    std::string lower(word);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "yes" || lower == "on" || lower == "true";
}

std::optional<double> number(std::string_view word)
{
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> seconds(std::string_view word)
{
    // A day is far longer than any demo pauses; longer values are typing slips.
    constexpr double longest = 24 * 60 * 60;
    const auto value = number(word);
    if (!value || *value < 0 || *value > longest)
        return std::nullopt;
    return value;
}

} // namespace DemoScript
