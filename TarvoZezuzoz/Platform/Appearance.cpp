#include <TarvoZezuzoz/Platform/Appearance.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::array<std::string_view, allAppearances.size()> rawValues{"system", "light", "dark"};

} // namespace

std::string_view rawValue(Appearance appearance)
{
    return rawValues[static_cast<std::size_t>(appearance)];
}

std::optional<Appearance> appearanceFromRaw(std::string_view raw)
{
    const auto found = std::find(rawValues.begin(), rawValues.end(), raw);
    if (found == rawValues.end())
        return std::nullopt;
    return allAppearances[static_cast<std::size_t>(found - rawValues.begin())];
}

Appearance nextAppearance(Appearance appearance)
{
    return allAppearances[(static_cast<std::size_t>(appearance) + 1) % allAppearances.size()];
}

AppearanceSetting::AppearanceSetting(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
}

Appearance AppearanceSetting::value() const
{
    const std::optional<std::string> stored = m_defaults.data(key);
    if (!stored)
        return Appearance::system;
    return appearanceFromRaw(*stored).value_or(Appearance::system);
}

void AppearanceSetting::set(Appearance appearance)
{
    const std::optional<std::string> stored = m_defaults.data(key);
    if (stored && *stored == rawValue(appearance))
        return;
    m_defaults.setData(key, std::string(rawValue(appearance)));
    emit changed(appearance);
}
