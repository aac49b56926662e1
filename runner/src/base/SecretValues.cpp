#include "base/SecretValues.h"

#include <algorithm>
#include <boost/json.hpp>
#include <shared_mutex>
#include <vector>

namespace secrets {

namespace {

std::shared_mutex registry_lock;
std::vector<std::string> registry;  // longest first

std::string scrub_locked(std::string_view text) {
    std::string out(text);
    for (const auto& value : registry) {
        std::size_t at = 0;
        while ((at = out.find(value, at)) != std::string::npos) {
            out.replace(at, value.size(), "***");
            at += 3;
        }
    }
    return out;
}

void scrub_tree(boost::json::value& tree) {
    if (auto* text = tree.if_string()) {
        const std::string_view view(text->data(), text->size());
        for (const auto& value : registry) {
            if (view.find(value) != std::string_view::npos) {
                *text = scrub_locked(view);
                return;
            }
        }
    } else if (auto* array = tree.if_array()) {
        for (auto& item : *array) scrub_tree(item);
    } else if (auto* object = tree.if_object()) {
        for (auto& entry : *object) scrub_tree(entry.value());
    }
}

}  // namespace

void remember(std::string value) {
    // A value this short would mask ordinary text everywhere ("1", "true") and hide nothing worth hiding.
    const auto characters = std::count_if(value.begin(), value.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (characters < 6) return;
    std::unique_lock lock(registry_lock);
    if (std::find(registry.begin(), registry.end(), value) != registry.end()) return;
    registry.push_back(std::move(value));
    std::stable_sort(registry.begin(), registry.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

void forget_all() {
    std::unique_lock lock(registry_lock);
    registry.clear();
}

bool any() {
    std::shared_lock lock(registry_lock);
    return !registry.empty();
}

std::vector<std::string> known() {
    std::shared_lock lock(registry_lock);
    return registry;
}

std::string scrub(std::string_view text) {
    std::shared_lock lock(registry_lock);
    return scrub_locked(text);
}

void scrub_json(boost::json::value& tree) {
    std::shared_lock lock(registry_lock);
    scrub_tree(tree);
}

}  // namespace secrets
