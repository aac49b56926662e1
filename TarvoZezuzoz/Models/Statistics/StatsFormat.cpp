#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>

#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace StatsFormat {

long long rounded(double x)
{
    return std::llround(x);
}

namespace {

// printf's fixed notation: the exact binary value, a tie going to the even digit (1.25 reads 1.2),
// where QString::number rounds a tie up. It never reads the person's locale, so the point is always
// ".", and every digit of the largest figure has room.
std::string fixed(double x, int decimals)
{
    std::array<char, std::numeric_limits<double>::max_exponent10 + 32> text{};
    return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed, decimals).ptr);
}

} // namespace

std::string oneDecimal(double x)
{
    return fixed(x, 1);
}

std::string duration(const std::optional<std::uint64_t>& ms)
{
    if (!ms)
        return std::string(absent);
    const double minutes = double(*ms) / 60000.0;
    if (minutes < 1)
        return "<1m";
    if (minutes < 60)
        return std::to_string(rounded(minutes)) + "m";
    if (minutes < 2880)
        return oneDecimal(minutes / 60) + "h";
    return oneDecimal(minutes / 1440) + "d";
}

std::string percent(const std::optional<double>& fraction)
{
    if (!fraction)
        return std::string(absent);
    return std::to_string(rounded(*fraction * 100)) + "%";
}

std::string tokens(std::uint64_t count)
{
    if (count < 1000)
        return std::to_string(count);
    if (count < 10000)
        return oneDecimal(double(count) / 1000) + "k";
    if (count < 1000000)
        return std::to_string(rounded(double(count) / 1000)) + "k";
    return oneDecimal(double(count) / 1000000) + "M";
}

std::string dollars(double amount)
{
    if (amount > 0 && amount < 0.01)
        return "<$0.01";
    return "$" + fixed(amount, amount >= 1000 ? 0 : 2);
}

std::string costFigure(const Wire::StatsCostRow& row)
{
    if (row.unpriced == row.sessions)
        return tokens(row.tokens) + " tok";
    return dollars(row.costUsd);
}

std::string counted(std::uint64_t count, std::string_view word)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += word;
    if (count != 1)
        text += 's';
    return text;
}

std::string capitalised(std::string_view text)
{
    const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QString result;
    result.reserve(words.size());
    bool startOfWord = true;
    for (const QChar character : words) {
        result += startOfWord ? character.toUpper() : character.toLower();
        startOfWord = character.isSpace();
    }
    return result.toStdString();
}

} // namespace StatsFormat
