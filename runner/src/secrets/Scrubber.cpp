#include "secrets/Scrubber.h"

#include "base/SecretValues.h"

#include <algorithm>

namespace secrets {

namespace {

std::size_t longest(const std::vector<std::string>& values) {
    std::size_t n = 0;
    for (const auto& v : values) n = std::max(n, v.size());
    return n;
}

// The length of the longest value (longest first in `values`) that matches at `at`, or 0.
std::size_t match_at(std::string_view text, std::size_t at, const std::vector<std::string>& values) {
    std::size_t best = 0;
    for (const auto& v : values)
        if (v.size() > best && text.substr(at, v.size()) == v) best = v.size();
    return best;
}

bool is_proper_start(std::string_view tail, const std::vector<std::string>& values) {
    for (const auto& v : values)
        if (tail.size() < v.size() && std::string_view(v).substr(0, tail.size()) == tail) return true;
    return false;
}

// The length of the longest end of `sent` followed by `tail` that is a proper beginning of a value.
std::size_t open_start(std::string_view sent, std::string_view tail, const std::vector<std::string>& values) {
    const std::string joined = std::string(sent) + std::string(tail);
    for (std::size_t n = std::min(joined.size(), longest(values)); n > 0; --n)
        if (is_proper_start(std::string_view(joined).substr(joined.size() - n), values)) return n;
    return 0;
}

void remember_sent(std::string& sent, std::string_view out, std::size_t keep) {
    sent.append(out);
    if (sent.size() > keep) sent.erase(0, sent.size() - keep);
}

}  // namespace

std::string Scrubber::feed(std::string_view bytes) { return feed(bytes, known()); }

std::string Scrubber::feed(std::string_view bytes, const std::vector<std::string>& values) {
    if (values.empty()) {
        std::string out = std::move(held);
        held.clear();
        out.append(bytes);
        return out;
    }
    const std::size_t max = longest(values);
    const std::string joined = sent + held + std::string(bytes);
    const std::size_t from = sent.size();
    std::string result;
    std::size_t i = 0;
    // A value that began in what already left and goes on in the new bytes: mask its rest.
    for (std::size_t start = 0; start < from; ++start) {
        const auto n = match_at(joined, start, values);
        if (n > 0 && start + n > from) {
            result += "***";
            i = std::max(i, start + n);
        }
    }
    i = std::max(i, from);
    while (i < joined.size()) {
        if (const auto n = match_at(joined, i, values)) {
            result += "***";
            i += n;
        } else {
            result.push_back(joined[i++]);
        }
    }
    const std::size_t keep = std::min(open_start(sent, result, values), result.size());
    held = result.substr(result.size() - keep);
    result.resize(result.size() - keep);
    remember_sent(sent, result, max - 1);
    return result;
}

std::string Scrubber::release_after_pause() { return release_after_pause(known()); }

std::string Scrubber::release_after_pause(const std::vector<std::string>& values) {
    if (held.empty() || open_start(sent, held, values) > kShownPrefix) return {};
    std::string out = std::move(held);
    held.clear();
    remember_sent(sent, out, values.empty() ? 0 : longest(values) - 1);
    return out;
}

std::string Scrubber::release_at_end() { return release_at_end(known()); }

std::string Scrubber::release_at_end(const std::vector<std::string>& values) {
    std::string out = std::move(held);
    held.clear();
    const std::size_t open = open_start(sent, out, values);
    if (open > kShownPrefix) {
        const std::size_t shown_before = open > out.size() ? open - out.size() : 0;
        const std::size_t may_show = shown_before >= kShownPrefix ? 0 : kShownPrefix - shown_before;
        out = out.substr(0, out.size() - std::min(open, out.size()) + may_show) + "***";
    }
    return out;
}

std::string scrub_bytes(std::string_view bytes) { return scrub_bytes(bytes, known()); }

std::string scrub_bytes(std::string_view bytes, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const auto n = match_at(bytes, i, values)) {
            out += "***";
            i += n;
        } else {
            out.push_back(bytes[i++]);
        }
    }
    return out;
}

}  // namespace secrets
