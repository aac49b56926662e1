#pragma once

// The number formats of the statistics cards, so one figure reads the same on every card. Texts
// are locale-free: "." is the decimal mark and there are no thousands separators. The placeholder
// for an absent value is the en dash.

#include <TarvoKit/Wire/Statistics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace StatsFormat {

inline constexpr std::string_view absent = "\u2013";

// x rounded to the nearest whole number, halves away from zero.
long long rounded(double x);
// "<1m", "42m", "2.1h", "3.5d"; absent gives the dash.
std::string duration(const std::optional<std::uint64_t>& ms);
// "63%"; absent gives the dash.
std::string percent(const std::optional<double>& fraction);
// "999", "1.2k", "11k", "1.2M".
std::string tokens(std::uint64_t count);
// "<$0.01", "$18.42", "$1234".
std::string dollars(double amount);
// The row's dollars, or its tokens followed by " tok" when no session of it reported a dollar figure.
std::string costFigure(const Wire::StatsCostRow& row);
// The "%.1f" form without the locale's decimal mark.
std::string oneDecimal(double x);
// "1 steer", "2 steers".
std::string counted(std::uint64_t count, std::string_view word);
// Every word's first letter upper case and the rest lower case: "machineSlept" reads "Machineslept".
std::string capitalised(std::string_view text);

} // namespace StatsFormat
