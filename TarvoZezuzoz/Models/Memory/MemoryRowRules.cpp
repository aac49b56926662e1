#include "MemoryRowRules.h"

#include <cctype>

namespace MemoryRowRules {

std::string capitalised(std::string_view raw)
{
    std::string text;
    bool wordStart = true;
    for (const char character : raw) {
        const auto byte = static_cast<unsigned char>(character);
        text += char(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = std::isspace(byte) != 0;
    }
    return text;
}

Tint kindTint(const Wire::MemoryKind& kind)
{
    if (kind == Wire::MemoryKind::fact)
        return Tint::blue;
    if (kind == Wire::MemoryKind::convention)
        return Tint::green;
    if (kind == Wire::MemoryKind::gotcha)
        return Tint::orange;
    if (kind == Wire::MemoryKind::preference)
        return Tint::purple;
    return Tint::grey;
}

bool isStale(const Wire::Memory& memory, std::chrono::system_clock::time_point now)
{
    if (!(memory.status == Wire::MemoryStatus::active))
        return false;
    constexpr double ninetyDays = 7'776'000;
    const double reference = double(memory.lastUsedAt.value_or(memory.createdAt)) / 1000.0;
    return std::chrono::duration<double>(now.time_since_epoch()).count() - reference > ninetyDays;
}

std::vector<Action> actions(const Wire::MemoryStatus& status)
{
    std::vector<Action> shown;
    if (status == Wire::MemoryStatus::proposed)
        shown.push_back(Action::accept);
    shown.push_back(Action::edit);
    shown.push_back(status == Wire::MemoryStatus::archived ? Action::restore : Action::archive);
    return shown;
}

std::vector<std::string> parseTags(const std::string& text)
{
    std::vector<std::string> tags;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, end - start);
        const auto first = piece.find_first_not_of(" \t");
        if (first != std::string::npos)
            tags.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
        start = end + 1;
    }
    return tags;
}

std::string joinTags(const std::vector<std::string>& tags)
{
    std::string text;
    for (const std::string& tag : tags)
        text += (text.empty() ? "" : ", ") + tag;
    return text;
}

} // namespace MemoryRowRules
