#include "update/Manifest.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <set>
#include <vector>

namespace json = boost::json;
using errors::Error;
using errors::Result;

namespace update {

namespace {

// A parse that only notices a key given twice in the objects where that is an error: the manifest
// itself and each asset. The value is read by the ordinary parser afterwards.
class RepeatedKeys {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    std::optional<std::string> repeated;

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) {
        const bool is_targets = m_frames.size() == 1 && m_frames.back().last_key == "targets";
        const bool strict = m_frames.empty() || (m_frames.size() == 2 && m_frames.back().targets);
        m_frames.push_back({{}, {}, strict, is_targets});
        return true;
    }
    bool on_object_end(std::size_t, json::error_code&) {
        m_frames.pop_back();
        return true;
    }
    bool on_array_begin(json::error_code&) {
        m_frames.push_back({{}, {}, false, false});
        return true;
    }
    bool on_array_end(std::size_t, json::error_code&) {
        m_frames.pop_back();
        return true;
    }
    bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
        m_key.append(part.data(), part.size());
        return true;
    }
    bool on_key(json::string_view part, std::size_t, json::error_code& ec) {
        m_key.append(part.data(), part.size());
        Frame& frame = m_frames.back();
        if (frame.strict && !frame.keys.insert(m_key).second) {
            repeated = m_key;
            ec = json::error::syntax;
            return false;
        }
        frame.last_key = std::move(m_key);
        m_key.clear();
        return true;
    }
    bool on_string_part(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_string(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t, json::string_view, json::error_code&) { return true; }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return true; }
    bool on_double(double, json::string_view, json::error_code&) { return true; }
    bool on_bool(bool, json::error_code&) { return true; }
    bool on_null(json::error_code&) { return true; }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    struct Frame {
        std::set<std::string> keys;
        std::string last_key;
        bool strict = false;
        bool targets = false;
    };
    std::vector<Frame> m_frames;
    std::string m_key;
};

Result<void> no_repeated_keys(std::string_view bytes) {
    json::basic_parser<RepeatedKeys> parser(json::parse_options{});
    json::error_code ec;
    parser.write_some(false, bytes.data(), bytes.size(), ec);
    if (parser.handler().repeated) return Error(fmt::format("duplicate field `{}`", *parser.handler().repeated));
    return {};
}

std::string kind_of(const json::value& value) {
    switch (value.kind()) {
        case json::kind::null: return "null";
        case json::kind::bool_: return "a boolean";
        case json::kind::int64:
        case json::kind::uint64: return "an integer";
        case json::kind::double_: return "a fractional number";
        case json::kind::string: return "a string";
        case json::kind::array: return "an array";
        case json::kind::object: return "an object";
    }
    return "a value";
}

Error wrong_type(std::string_view key, const json::value& value, std::string_view expected) {
    return Error(fmt::format("`{}` is {}, expected {}", key, kind_of(value), expected));
}

Result<std::string> required_string(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value) return Error(fmt::format("missing field `{}`", key));
    if (!value->is_string()) return wrong_type(key, *value, "a string");
    return std::string(value->get_string());
}

Result<std::optional<std::string>> optional_string(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) return std::optional<std::string>();
    if (!value->is_string()) return wrong_type(key, *value, "a string or null");
    return std::optional<std::string>(std::string(value->get_string()));
}

Result<std::uint64_t> size_of(const json::object& object) {
    const auto* value = object.if_contains("size");
    if (!value) return Error("missing field `size`");
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    if (value->is_int64()) return Error(fmt::format("`size` is negative ({})", value->get_int64()));
    return wrong_type("size", *value, "a non-negative integer");
}

Result<Asset> read_asset(const std::string& triple, const json::value& value) {
    const auto context = [&triple](const Error& error) { return Error(fmt::format("targets.{}: {}", triple, error.message())); };
    if (!value.is_object()) return context(wrong_type("asset", value, "an object"));
    const auto& object = value.get_object();
    auto path = required_string(object, "path");
    if (!path) return context(path.error());
    auto size = size_of(object);
    if (!size) return context(size.error());
    auto sha256 = required_string(object, "sha256");
    if (!sha256) return context(sha256.error());
    return Asset{std::move(*path), *size, std::move(*sha256)};
}

Result<Manifest> read_manifest(std::string_view bytes) {
    if (auto unique = no_repeated_keys(bytes); !unique) return unique.error();
    json::error_code ec;
    const json::value tree = json::parse(json::string_view(bytes.data(), bytes.size()), ec);
    if (ec) return Error(ec.message());
    if (!tree.is_object()) return Error(fmt::format("the manifest is {}, expected an object", kind_of(tree)));
    const auto& object = tree.get_object();
    Manifest manifest;
    auto version_text = required_string(object, "version");
    if (!version_text) return version_text.error();
    auto version = SemVer::parse(*version_text);
    if (!version) return version.error().context("`version`");
    manifest.version = std::move(*version);
    auto published = optional_string(object, "publishedAt");
    if (!published) return published.error();
    manifest.publishedAt = std::move(*published);
    auto notes = optional_string(object, "notes");
    if (!notes) return notes.error();
    manifest.notes = std::move(*notes);
    const auto* targets = object.if_contains("targets");
    if (!targets) return Error("missing field `targets`");
    if (!targets->is_object()) return wrong_type("targets", *targets, "an object");
    for (const auto& member : targets->get_object()) {
        const std::string triple(member.key());
        auto asset = read_asset(triple, member.value());
        if (!asset) return asset.error();
        manifest.targets.insert_or_assign(triple, std::move(*asset));
    }
    return manifest;
}

bool is_relative(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find("://") == std::string_view::npos && path.find('\\') == std::string_view::npos;
}

bool is_hex_digest(std::string_view digest) {
    if (digest.size() != 64) return false;
    for (const char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

Result<Manifest> Manifest::parse(std::string_view bytes) {
    auto manifest = read_manifest(bytes);
    if (!manifest) return manifest.error().context("the release manifest isn't valid");
    return manifest;
}

Result<const Asset*> Manifest::asset(std::string_view triple) const {
    const auto found = targets.find(std::string(triple));
    if (found == targets.end()) return static_cast<const Asset*>(nullptr);
    const Asset& asset = found->second;
    if (!is_relative(asset.path))
        return Error(fmt::format("the release manifest's path for {} (`{}`) isn't a relative path", triple, asset.path));
    if (!is_hex_digest(asset.sha256))
        return Error(fmt::format("the release manifest's sha256 for {} isn't 64 hex digits", triple));
    if (asset.size == 0) return Error(fmt::format("the release manifest's size for {} is 0", triple));
    return &asset;
}

}  // namespace update
