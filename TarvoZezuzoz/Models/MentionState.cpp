#include <TarvoZezuzoz/Models/MentionState.h>

#include <algorithm>

bool MentionState::handle(MentionKey key, const std::optional<MentionQuery>& query, int count)
{
    return handle(key, query ? std::optional(query->range.location) : std::nullopt, count);
}

bool MentionState::handle(MentionKey key, const std::optional<TaskRefQuery>& query, int count)
{
    return handle(key, query ? std::optional(query->range.location) : std::nullopt, count);
}

bool MentionState::handle(MentionKey key, std::optional<qsizetype> trigger, int count)
{
    if (!trigger || count <= 0)
        return false;
    switch (key) {
    case MentionKey::up:
        highlighted = ((highlighted + count - 1) % count + count) % count;
        break;
    case MentionKey::down:
        highlighted = ((highlighted + 1) % count + count) % count;
        break;
    case MentionKey::pick:
        break;
    case MentionKey::close:
        dismissedAt = *trigger;
        break;
    }
    return true;
}

int MentionState::row(int count) const
{
    return std::min(count - 1, highlighted);
}

std::optional<MentionKey> mentionKeyNamed(const QString& word)
{
    static const std::pair<QLatin1StringView, MentionKey> names[] = {
        {QLatin1StringView("up"), MentionKey::up},
        {QLatin1StringView("down"), MentionKey::down},
        {QLatin1StringView("pick"), MentionKey::pick},
        {QLatin1StringView("close"), MentionKey::close},
    };
    for (const auto& [name, key] : names)
        if (word == name)
            return key;
    return std::nullopt;
}
