#include "update/SemVer.h"

#include <algorithm>
#include <fmt/format.h>
#include <tuple>

using errors::Error;
using errors::Result;

namespace update {

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Result<std::uint64_t> number(std::string_view text, std::string_view what) {
    if (!all_digits(text)) return Error(fmt::format("the {} version number `{}` isn't a number", what, text));
    if (text.size() > 1 && text[0] == '0')
        return Error(fmt::format("the {} version number `{}` has a leading zero", what, text));
    if (text.size() > 19) return Error(fmt::format("the {} version number `{}` is too large", what, text));
    std::uint64_t value = 0;
    for (const char c : text) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const auto end = text.find(at, from);
        parts.push_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) return parts;
        from = end + 1;
    }
}

Result<std::vector<std::string>> identifiers(std::string_view text, std::string_view what, bool numbers_strict) {
    std::vector<std::string> out;
    for (const auto part : split(text, '.')) {
        if (part.empty()) return Error(fmt::format("the {} part has an empty identifier", what));
        if (!std::all_of(part.begin(), part.end(), identifier_char))
            return Error(fmt::format("the {} identifier `{}` holds a character other than 0-9, A-Z, a-z or -", what,
                                     part));
        if (numbers_strict && all_digits(part) && part.size() > 1 && part[0] == '0')
            return Error(fmt::format("the {} identifier `{}` has a leading zero", what, part));
        out.emplace_back(part);
    }
    return out;
}

// Numeric identifiers rank below alphanumeric ones and compare by value; others compare by their bytes.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    const bool a_number = all_digits(a), b_number = all_digits(b);
    if (a_number && b_number) {
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const auto order = compare_identifier(a[i], b[i]); order != 0) return order;
    return a.size() <=> b.size();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += '.';
        out += part;
    }
    return out;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
    if (text.empty()) return Error("an empty text isn't a version");
    SemVer version;
    std::string_view rest = text;
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = identifiers(rest.substr(plus + 1), "build", false);
        if (!build) return build.error();
        version.build = std::move(*build);
        rest = rest.substr(0, plus);
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        auto pre = identifiers(rest.substr(dash + 1), "pre-release", true);
        if (!pre) return pre.error();
        version.pre = std::move(*pre);
        rest = rest.substr(0, dash);
    }
    const auto numbers = split(rest, '.');
    if (numbers.size() != 3)
        return Error(fmt::format("`{}` isn't a version of the form major.minor.patch", text));
    auto major = number(numbers[0], "major");
    if (!major) return major.error();
    auto minor = number(numbers[1], "minor");
    if (!minor) return minor.error();
    auto patch = number(numbers[2], "patch");
    if (!patch) return patch.error();
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::string SemVer::text() const {
    std::string out = fmt::format("{}.{}.{}", major, minor, patch);
    if (!pre.empty()) {
        out += '-';
        out += joined(pre);
    }
    if (!build.empty()) {
        out += '+';
        out += joined(build);
    }
    return out;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
    if (const auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
        order != 0)
        return order;
    if (pre.empty() != other.pre.empty())
        return pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto order = compare_lists(pre, other.pre); order != 0) return order;
    if (build.empty() != other.build.empty())
        return build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_lists(build, other.build);
}

}  // namespace update
