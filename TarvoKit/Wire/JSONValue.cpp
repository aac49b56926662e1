#include <TarvoKit/Wire/JSONValue.h>

#include <boost/container_hash/hash.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace Wire {
namespace {

// Whole doubles inside int64's range convert exactly; 2^63 itself is just outside it.
std::optional<std::int64_t> exactInt64(double d)
{
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::optional<std::uint64_t> exactUInt64(double d)
{
    if (std::trunc(d) != d || d < 0 || d >= 18446744073709551616.0)
        return std::nullopt;
    return static_cast<std::uint64_t>(d);
}

bool sameValue(std::int64_t a, double b) { return exactInt64(b) == a; }
bool sameValue(std::uint64_t a, double b) { return exactUInt64(b) == a; }
bool sameValue(std::int64_t a, std::uint64_t b) { return a >= 0 && static_cast<std::uint64_t>(a) == b; }

} // namespace

double JSONNumber::toDouble() const
{
    return std::visit([](auto v) { return static_cast<double>(v); }, m_value);
}

bool operator==(const JSONNumber& a, const JSONNumber& b)
{
    return std::visit(
        [](auto x, auto y) -> bool {
            using X = decltype(x);
            using Y = decltype(y);
            if constexpr (std::is_same_v<X, Y>)
                return x == y;
            else if constexpr (std::is_same_v<X, double>)
                return sameValue(y, x);
            else if constexpr (std::is_same_v<Y, double>)
                return sameValue(x, y);
            else if constexpr (std::is_same_v<X, std::int64_t>)
                return sameValue(x, y);
            else
                return sameValue(y, x);
        },
        a.m_value, b.m_value);
}

// Equal numbers hash alike: every whole value is hashed as the integer it is, others as doubles.
std::size_t JSONNumber::hash() const
{
    if (auto i = std::get_if<std::int64_t>(&m_value))
        return boost::hash<std::int64_t>{}(*i);
    if (auto u = std::get_if<std::uint64_t>(&m_value)) {
        if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return boost::hash<std::int64_t>{}(static_cast<std::int64_t>(*u));
        return boost::hash<std::uint64_t>{}(*u);
    }
    const double d = std::get<double>(m_value);
    if (auto i = exactInt64(d))
        return boost::hash<std::int64_t>{}(*i);
    if (auto u = exactUInt64(d))
        return boost::hash<std::uint64_t>{}(*u);
    return boost::hash<double>{}(d);
}

const JSONValue* JSONValue::member(const std::string& key) const
{
    const Object* object = asObject();
    if (!object)
        return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

JSONValue JSONValue::fromJson(const boost::json::value& json)
{
    switch (json.kind()) {
    case boost::json::kind::null: return JSONValue();
    case boost::json::kind::bool_: return JSONValue(json.get_bool());
    case boost::json::kind::int64: return JSONValue(json.get_int64());
    case boost::json::kind::uint64: return JSONValue(json.get_uint64());
    case boost::json::kind::double_: return JSONValue(json.get_double());
    case boost::json::kind::string: return JSONValue(std::string(json.get_string()));
    case boost::json::kind::array: {
        Array array;
        array.reserve(json.get_array().size());
        for (const auto& element : json.get_array())
            array.push_back(fromJson(element));
        return JSONValue(std::move(array));
    }
    case boost::json::kind::object: {
        Object object;
        for (const auto& member : json.get_object())
            object.insert_or_assign(std::string(member.key()), fromJson(member.value()));
        return JSONValue(std::move(object));
    }
    }
    return JSONValue();
}

bool JSONValue::toJson(boost::json::value& out) const
{
    switch (kind()) {
    case Kind::null: out = nullptr; return true;
    case Kind::bool_: out = *asBool(); return true;
    case Kind::number:
        return std::visit(
            [&out](auto v) {
                if constexpr (std::is_same_v<decltype(v), double>) {
                    if (!std::isfinite(v))
                        return false;
                }
                out = v;
                return true;
            },
            asNumber()->storage());
    case Kind::string: out = boost::json::string(*asString()); return true;
    case Kind::array: {
        boost::json::array& array = out.emplace_array();
        array.reserve(asArray()->size());
        for (const JSONValue& element : *asArray())
            if (!element.toJson(array.emplace_back(nullptr)))
                return false;
        return true;
    }
    case Kind::object: {
        boost::json::object& object = out.emplace_object();
        for (const auto& [key, value] : *asObject())
            if (!value.toJson(object[key]))
                return false;
        return true;
    }
    }
    return false;
}

std::size_t JSONValue::hash() const
{
    std::size_t seed = m_value.index();
    switch (kind()) {
    case Kind::null: break;
    case Kind::bool_: boost::hash_combine(seed, *asBool()); break;
    case Kind::number: boost::hash_combine(seed, asNumber()->hash()); break;
    case Kind::string: boost::hash_combine(seed, *asString()); break;
    case Kind::array:
        for (const JSONValue& element : *asArray())
            boost::hash_combine(seed, element.hash());
        break;
    case Kind::object:
        for (const auto& [key, value] : *asObject()) {
            boost::hash_combine(seed, key);
            boost::hash_combine(seed, value.hash());
        }
        break;
    }
    return seed;
}

} // namespace Wire
