#include <TarvoZezuzoz/Models/HandOff.h>

#include <algorithm>

namespace HandOff {
namespace {

bool isAsciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isPlainShellCharacter(char c)
{
    return isAsciiAlphanumeric(c) || std::string_view("._/@%+=:,-").find(c) != std::string_view::npos;
}

} // namespace

bool isWebAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isWebAddress(std::string_view address)
{
    return isWebAddress(QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode));
}

std::string shellQuoted(std::string_view word)
{
    if (!word.empty() && std::all_of(word.begin(), word.end(), isPlainShellCharacter))
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

bool isModelName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return isAsciiAlphanumeric(c) || c == '.' || c == '_' || c == ':' || c == '-';
    });
}

} // namespace HandOff
