#pragma once

// The three ordered risk levels, and one reason behind a task's level as the factory reports it.

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RiskLevel { low = 0, medium = 1, high = 2 };

inline constexpr std::array allRiskLevels{RiskLevel::low, RiskLevel::medium, RiskLevel::high};

// None for any number but 0, 1 and 2.
std::optional<RiskLevel> riskLevelFromRaw(int raw);
// The symbol name of the level's shield, shown with every risk badge.
std::string_view riskShieldSymbol(RiskLevel level);

struct RiskFactor {
    enum class Source { planner, check, size, classifier, acceptance };

    Source source = Source::planner;
    // The short reason shown in the "Why this risk" list.
    std::string label;
    // The level this reason alone calls for.
    RiskLevel level = RiskLevel::low;
    std::optional<std::string> detail;
    std::vector<std::string> files;

    // The source's name, "/" and the label: one identity per source and label.
    std::string id() const;

    friend bool operator==(const RiskFactor&, const RiskFactor&) = default;
};

std::string_view name(RiskFactor::Source source);
