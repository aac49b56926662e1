#include <TarvoZezuzoz/Models/Proofs/CriterionText.h>

#include <algorithm>
#include <cctype>

namespace CriterionText {

namespace {

bool holdsInlineMark(std::string_view text)
{
    return text.find_first_of("\\`*_~[]<&") != std::string_view::npos;
}

// Web, www and mail addresses, which Markdown links without any mark.
bool holdsBareAddress(std::string_view text)
{
    constexpr std::string_view www = "www.";
    const auto found = std::search(text.begin(), text.end(), www.begin(), www.end(), [](char left, char right) {
        return std::tolower(static_cast<unsigned char>(left)) == right;
    });
    return text.find("://") != std::string_view::npos || text.find('@') != std::string_view::npos || found != text.end();
}

bool startsBlock(std::string_view text)
{
    const char first = text.front();
    return std::string_view("#>-+").find(first) != std::string_view::npos || std::isdigit(static_cast<unsigned char>(first));
}

bool holdsFoldedWhitespace(std::string_view text)
{
    return text.find_first_of("\t\r\n\f\v") != std::string_view::npos || text.find("  ") != std::string_view::npos ||
           text.front() == ' ' || text.back() == ' ';
}

} // namespace

bool mayHoldMarkdown(std::string_view text)
{
    if (text.empty())
        return false;
    return holdsInlineMark(text) || holdsBareAddress(text) || startsBlock(text) || holdsFoldedWhitespace(text);
}

} // namespace CriterionText
