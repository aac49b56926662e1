#include <TarvoKit/Wire/Strict/Read.h>

#include <boost/json/basic_parser_impl.hpp>
#include <fmt/format.h>

namespace wire {

namespace {

// Arrays and objects may nest this deep, the outermost counting as the first.
constexpr std::size_t max_depth = 127;

// Builds a Node tree from the parser's events, keeping repeated keys.
class TreeBuilder {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    std::optional<Node> root;

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) {
        open(Node::Kind::Object);
        return true;
    }
    bool on_object_end(std::size_t, boost::system::error_code&) {
        close();
        return true;
    }
    bool on_array_begin(boost::system::error_code&) {
        open(Node::Kind::Array);
        return true;
    }
    bool on_array_end(std::size_t, boost::system::error_code&) {
        close();
        return true;
    }
    bool on_key_part(std::string_view part, std::size_t, boost::system::error_code&) {
        m_key.append(part);
        return true;
    }
    bool on_key(std::string_view part, std::size_t, boost::system::error_code&) {
        m_key.append(part);
        m_pending_key = std::move(m_key);
        m_key.clear();
        return true;
    }
    bool on_string_part(std::string_view part, std::size_t, boost::system::error_code&) {
        m_string.append(part);
        return true;
    }
    bool on_string(std::string_view part, std::size_t, boost::system::error_code&) {
        m_string.append(part);
        Node node;
        node.kind = Node::Kind::String;
        node.string = std::move(m_string);
        m_string.clear();
        add(std::move(node));
        return true;
    }
    bool on_number_part(std::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t value, std::string_view, boost::system::error_code&) {
        Node node;
        node.kind = Node::Kind::Int;
        node.integer = value;
        add(std::move(node));
        return true;
    }
    bool on_uint64(std::uint64_t value, std::string_view, boost::system::error_code&) {
        Node node;
        node.kind = Node::Kind::UInt;
        node.unsigned_integer = value;
        add(std::move(node));
        return true;
    }
    bool on_double(double value, std::string_view, boost::system::error_code&) {
        Node node;
        node.kind = Node::Kind::Double;
        node.number = value;
        add(std::move(node));
        return true;
    }
    bool on_bool(bool value, boost::system::error_code&) {
        Node node;
        node.kind = Node::Kind::Bool;
        node.boolean = value;
        add(std::move(node));
        return true;
    }
    bool on_null(boost::system::error_code&) {
        add(Node{});
        return true;
    }
    bool on_comment_part(std::string_view, boost::system::error_code&) { return true; }
    bool on_comment(std::string_view, boost::system::error_code&) { return true; }

private:
    struct Open {
        Node node;
        std::string key;  // the key under which the container goes into its parent object
    };

    void open(Node::Kind kind) {
        Open frame;
        frame.node.kind = kind;
        frame.key = std::move(m_pending_key);
        m_pending_key.clear();
        m_stack.push_back(std::move(frame));
    }
    void close() {
        Open frame = std::move(m_stack.back());
        m_stack.pop_back();
        m_pending_key = std::move(frame.key);
        add(std::move(frame.node));
    }
    void add(Node node) {
        if (m_stack.empty()) {
            root = std::move(node);
            return;
        }
        Node& parent = m_stack.back().node;
        if (parent.kind == Node::Kind::Object)
            parent.members.push_back(Member{std::move(m_pending_key), std::move(node)});
        else
            parent.items.push_back(std::move(node));
        m_pending_key.clear();
    }

    std::vector<Open> m_stack;
    std::string m_key;
    std::string m_pending_key;
    std::string m_string;
};

std::string place_of(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return fmt::format("line {} column {}", line, column);
}

}  // namespace

Parsed parse(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = max_depth;
    boost::json::basic_parser<TreeBuilder> parser(options);
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    Parsed parsed;
    parsed.place = place_of(text, used);
    if (ec) {
        if (ec == boost::json::error::too_deep)
            parsed.error = "recursion limit exceeded";
        else
            parsed.error = ec.message();
        return parsed;
    }
    std::size_t rest = used;
    while (rest < text.size() && (text[rest] == ' ' || text[rest] == '\t' || text[rest] == '\n' || text[rest] == '\r'))
        ++rest;
    if (rest < text.size()) {
        parsed.error = "trailing characters";
        parsed.place = place_of(text, rest + 1);
        return parsed;
    }
    parsed.node = std::move(parser.handler().root);
    return parsed;
}

boost::json::value Node::to_json() const {
    switch (kind) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return boolean;
        case Kind::Int: return integer;
        case Kind::UInt: return unsigned_integer;
        case Kind::Double: return number;
        case Kind::String: return boost::json::string(string);
        case Kind::Array: {
            boost::json::array array;
            for (const auto& item : items) array.push_back(item.to_json());
            return array;
        }
        case Kind::Object: {
            boost::json::object object;
            for (const auto& [key, value] : members) object[key] = value.to_json();
            return object;
        }
    }
    return nullptr;
}

std::string describe(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Null: return "null";
        case Node::Kind::Bool: return fmt::format("boolean `{}`", node.boolean);
        case Node::Kind::Int: return fmt::format("integer `{}`", node.integer);
        case Node::Kind::UInt: return fmt::format("integer `{}`", node.unsigned_integer);
        case Node::Kind::Double: return fmt::format("floating point `{}`", node.number);
        case Node::Kind::String: return "string " + wire::text(node.string);
        case Node::Kind::Array: return "a sequence";
        case Node::Kind::Object: return "a map";
    }
    return "a value";
}

std::string invalid_type(const Node& node, std::string_view expected) {
    return "invalid type: " + describe(node) + ", expected " + std::string(expected);
}

namespace detail {

ReadError find_kind(const Node& node, const std::vector<std::string_view>& kinds, std::string_view what,
                    bool by_index, std::size_t& index) {
    const Node* kind = nullptr;
    if (node.is(Node::Kind::Object)) {
        for (const auto& [key, value] : node.members) {
            if (key != "type") continue;
            if (kind) return std::string("duplicate field `type`");
            kind = &value;
        }
        if (!kind) return std::string("missing field `type`");
    } else if (node.is(Node::Kind::Array)) {
        if (node.items.empty()) return std::string("invalid length 0, expected ") + std::string(what);
        kind = &node.items.front();
    } else {
        return invalid_type(node, what);
    }
    if (kind->is(Node::Kind::String)) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] != kind->string) continue;
            index = i;
            return std::nullopt;
        }
        return "unknown variant `" + kind->string + "`, expected " + join_words(kinds);
    }
    if (by_index && (kind->is(Node::Kind::UInt) || kind->is(Node::Kind::Int))) {
        const bool negative = kind->is(Node::Kind::Int) && kind->integer < 0;
        const std::uint64_t value =
            kind->is(Node::Kind::UInt) ? kind->unsigned_integer : static_cast<std::uint64_t>(kind->integer);
        if (negative || value >= kinds.size())
            return "invalid value: integer `" + (negative ? std::to_string(kind->integer) : std::to_string(value)) +
                   "`, expected variant index 0 <= i < " + std::to_string(kinds.size());
        index = static_cast<std::size_t>(value);
        return std::nullopt;
    }
    return invalid_type(*kind, "variant identifier");
}

std::string nested(std::string_view path, const std::string& error) {
    return "`" + std::string(path) + "`: " + error;
}

std::string join_words(const std::vector<std::string_view>& words) {
    if (words.size() == 1) return "`" + std::string(words.front()) + "`";
    std::string out = "one of ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ", ";
        out += "`" + std::string(words[i]) + "`";
    }
    return out;
}

}  // namespace detail

}  // namespace wire
