#include <TarvoZezuzoz/Models/Destination.h>

#include <boost/container_hash/hash.hpp>

#include <array>
#include <utility>

namespace {

constexpr std::string_view goalPrefix = "goal:";
constexpr std::string_view docPrefix = "doc:";

struct PageWord {
    std::string_view word;
    Destination::Kind kind;
};

constexpr std::array<PageWord, 13> pageTable{{
    {"inbox", Destination::Kind::inbox},
    {"mytasks", Destination::Kind::myTasks},
    {"report", Destination::Kind::dayReport},
    {"activity", Destination::Kind::activity},
    {"scratchpad", Destination::Kind::scratchpad},
    {"usage", Destination::Kind::usage},
    {"statistics", Destination::Kind::statistics},
    {"hands", Destination::Kind::needsHand},
    {"machines", Destination::Kind::machines},
    {"requests", Destination::Kind::intake},
    {"goals", Destination::Kind::allGoals},
    {"docs", Destination::Kind::docs},
    {"decisions", Destination::Kind::decisions},
}};

std::optional<Destination::Kind> pageForWord(std::string_view word)
{
    for (const auto& row : pageTable)
        if (row.word == word)
            return row.kind;
    return std::nullopt;
}

std::string_view wordForPage(Destination::Kind kind)
{
    for (const auto& row : pageTable)
        if (row.kind == kind)
            return row.word;
    return {};
}

bool hasPayload(Destination::Kind kind)
{
    return kind == Destination::Kind::goal || kind == Destination::Kind::doc;
}

} // namespace

constexpr std::array<std::string_view, pageTable.size()> justWords = [] {
    std::array<std::string_view, pageTable.size()> words{};
    for (std::size_t index = 0; index < pageTable.size(); ++index)
        words[index] = pageTable[index].word;
    return words;
}();

Destination::Destination(Kind kind, std::string payload)
    : m_kind(kind), m_payload(hasPayload(kind) ? std::move(payload) : std::string())
{
}

Destination Destination::goal(std::string name)
{
    return Destination(Kind::goal, std::move(name));
}

Destination Destination::doc(std::string id)
{
    return Destination(Kind::doc, std::move(id));
}

std::string Destination::encoded() const
{
    if (m_kind == Kind::goal)
        return std::string(goalPrefix) + m_payload;
    if (m_kind == Kind::doc)
        return std::string(docPrefix) + m_payload;
    return std::string(wordForPage(m_kind));
}

std::optional<Destination> Destination::fromEncoded(std::string_view text)
{
    if (text.starts_with(goalPrefix))
        return goal(std::string(text.substr(goalPrefix.size())));
    if (text.starts_with(docPrefix))
        return doc(std::string(text.substr(docPrefix.size())));
    if (const auto page = pageForWord(text))
        return Destination(*page);
    return std::nullopt;
}

std::span<const std::string_view> Destination::pageWords()
{
    return justWords;
}

Destination Destination::fromArgument(std::string_view text)
{
    if (auto decoded = fromEncoded(text))
        return std::move(*decoded);
    return goal(std::string(text));
}

std::size_t std::hash<Destination>::operator()(const Destination& destination) const noexcept
{
    std::size_t seed = 0;
    boost::hash_combine(seed, static_cast<int>(destination.kind()));
    boost::hash_combine(seed, destination.payload());
    return seed;
}
