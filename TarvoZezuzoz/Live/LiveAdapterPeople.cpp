#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>
#include <charconv>

namespace LiveAdapter {

namespace {

Agent fixedAgent(std::string name, ColorPair color)
{
    return Agent{std::move(name), color, false, std::nullopt, false};
}

const Agent& plannerAgent()
{
    static const Agent agent = fixedAgent("Planner", Palette::planning);
    return agent;
}

const Agent& builderAgent()
{
    static const Agent agent = fixedAgent("Builder", Palette::building);
    return agent;
}

const Agent& factoryAgent()
{
    static const Agent agent = fixedAgent("Zezuzoz", Palette::textMuted);
    return agent;
}

// The fixed agent of one of the four agent logins; none for any other text. Exact and case-sensitive.
const Agent* agentOfLogin(std::string_view login)
{
    if (login == "planner")
        return &plannerAgent();
    if (login == "builder")
        return &builderAgent();
    if (login == "reviewer")
        return &ZezuzozData::reviewer();
    if (login == "zezuzoz")
        return &factoryAgent();
    return nullptr;
}

std::string displayName(const std::string& login, const std::vector<Wire::Member>& members)
{
    const auto member = std::ranges::find(members, login, &Wire::Member::login);
    if (member == members.end() || !member->name)
        return login;
    return *member->name;
}

// The byte length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 0;
}

// The payload bits of a lead byte of a sequence of the given length.
char32_t leadBits(unsigned char lead, std::size_t length)
{
    static constexpr unsigned char masks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    return lead & masks[length];
}

// Decodes the UTF-8 text into its Unicode scalars; a byte that starts no valid sequence counts as
// one scalar of its own value, so every text hashes.
std::vector<char32_t> scalarsOf(std::string_view text)
{
    std::vector<char32_t> scalars;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = sequenceLength(lead);
        bool valid = length > 0 && at + length <= text.size();
        char32_t scalar = leadBits(lead, length);
        for (std::size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            valid = (next & 0xC0) == 0x80;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        scalars.push_back(valid ? scalar : lead);
        at += valid ? length : 1;
    }
    return scalars;
}

} // namespace

Agent person(const std::string& login, const std::vector<Wire::Member>& members)
{
    if (const Agent* agent = agentOfLogin(login))
        return *agent;
    return Agent{displayName(login, members), color(login), true, login, false};
}

Agent role(std::string_view roleName)
{
    const Agent* agent = agentOfLogin(roleName);
    return agent ? *agent : factoryAgent();
}

std::optional<Agent> stageAgent(const Wire::TaskState& state, bool planned)
{
    const auto known = state.knownCase();
    if (!known)
        return std::nullopt;
    switch (*known) {
    case Wire::TaskState::planning:
    case Wire::TaskState::awaitingApproval:
        return plannerAgent();
    case Wire::TaskState::building:
    case Wire::TaskState::reviewing:
        return builderAgent();
    case Wire::TaskState::backlog:
        return planned ? std::optional(plannerAgent()) : std::nullopt;
    case Wire::TaskState::drafting:
    case Wire::TaskState::merged:
    case Wire::TaskState::cancelled:
    case Wire::TaskState::closed:
        return std::nullopt;
    }
    return std::nullopt;
}

const std::array<ColorPair, 6>& palette()
{
    static constexpr std::array<ColorPair, 6> colors{
        ColorPair::fromHex(0xD9488F, 0xF07AB4),
        ColorPair::fromHex(0xE0662F, 0xFF8A5B),
        ColorPair::fromHex(0x2F80ED, 0x5EA2FF),
        ColorPair::fromHex(0x1F9D6B, 0x3CCB8F),
        ColorPair::fromHex(0x8B5CF6, 0xA98BFF),
        ColorPair::fromHex(0xC2410C, 0xF59E0B),
    };
    return colors;
}

ColorPair color(std::string_view text)
{
    std::uint32_t hash = 7;
    for (const char32_t scalar : scalarsOf(text))
        hash = hash * 31u + static_cast<std::uint32_t>(scalar);
    return palette()[hash % palette().size()];
}

std::optional<Rgb> rgb(std::string_view hexString)
{
    while (!hexString.empty() && hexString.front() == '#')
        hexString.remove_prefix(1);
    while (!hexString.empty() && hexString.back() == '#')
        hexString.remove_suffix(1);
    if (hexString.size() != 6)
        return std::nullopt;
    std::uint32_t packed = 0;
    const auto [end, error] = std::from_chars(hexString.data(), hexString.data() + hexString.size(), packed, 16);
    if (error != std::errc() || end != hexString.data() + hexString.size())
        return std::nullopt;
    return Rgb::fromHex(packed);
}

} // namespace LiveAdapter
