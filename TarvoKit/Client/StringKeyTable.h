#pragma once

// A table keyed by strings and looked up by a view of one, so that finding an id makes no string;
// its entries stand side by side, so that a table of thousands reads little memory besides them.

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <class Value>
using StringKeyTable = boost::unordered_flat_map<std::string, Value, StringViewHash, std::equal_to<>>;
