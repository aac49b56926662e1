#include <TarvoZezuzoz/Models/RiskLevel.h>

std::optional<RiskLevel> riskLevelFromRaw(int raw)
{
    if (raw < 0 || raw >= static_cast<int>(allRiskLevels.size()))
        return std::nullopt;
    return allRiskLevels[static_cast<std::size_t>(raw)];
}

std::string_view riskShieldSymbol(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return "checkmark.shield";
    case RiskLevel::medium:
        return "exclamationmark.shield";
    case RiskLevel::high:
        return "exclamationmark.shield.fill";
    }
    return "checkmark.shield";
}

std::string_view name(RiskFactor::Source source)
{
    static constexpr std::array<std::string_view, 5> names{"planner", "check", "size", "classifier", "acceptance"};
    return names[static_cast<std::size_t>(source)];
}

std::string RiskFactor::id() const
{
    return std::string(name(source)) + "/" + label;
}
