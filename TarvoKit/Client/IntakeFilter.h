#pragma once

// The intake page's filter bar: the bucket each request falls in, which requests a filter shows,
// which filter can show a given request, and how many requests each filter holds.

#include <TarvoKit/Wire/IntakeStatus.h>

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IntakeFilter {
public:
    enum class Case { all, unanswered, waiting, inFlight, done };
    using enum Case;

    // Answers whether the task with this id has finished; asked about accepted requests only.
    using IsFinished = std::function<bool(const std::string& taskID)>;

    constexpr IntakeFilter(Case value) : m_case(value) {}

    static const std::array<IntakeFilter, 5>& allCases();
    // Exactly one of the five raw values, letter case included; none otherwise.
    static std::optional<IntakeFilter> fromRaw(std::string_view raw);

    Case kind() const { return m_case; }
    IntakeFilter id() const { return *this; }
    std::string_view rawValue() const;
    std::string_view title() const;
    // The name of the filter's system symbol.
    std::string_view icon() const;
    // The line shown when the filter holds no request.
    std::string_view emptyTitle() const;

    // The bucket of a status; never `all`.
    static IntakeFilter bucket(const IntakeStatus& status, const IsFinished& isFinished);
    template <IntakeTriageable T>
    static IntakeFilter bucket(const T& item, const IsFinished& isFinished)
    {
        return bucket(item.intakeStatus(), isFinished);
    }

    // The items the filter shows, in input order; the item whose id is `keeping` stays whatever
    // its bucket, so a selected request does not vanish when it changes bucket.
    template <IntakeTriageable T>
    static std::vector<T> visible(const std::vector<T>& items, IntakeFilter filter,
                                  const std::optional<std::string>& keeping, const IsFinished& isFinished)
    {
        if (filter == Case::all)
            return items;
        std::vector<T> shown;
        for (const T& item : items)
            if ((keeping && std::string_view(item.id) == *keeping) || bucket(item, isFinished) == filter)
                shown.push_back(item);
        return shown;
    }

    // The filter to show request `id` in, starting from this one: this one when it already shows
    // the request (or the request is unknown), else `all`, never the request's own bucket.
    template <IntakeTriageable T>
    IntakeFilter revealing(const std::optional<std::string>& id, const std::vector<T>& items,
                           const IsFinished& isFinished) const
    {
        if (!id)
            return *this;
        const T* found = nullptr;
        for (const T& item : items) {
            if (std::string_view(item.id) == *id) {
                found = &item;
                break;
            }
        }
        if (!found)
            return *this;
        if (*this == Case::all)
            return Case::all;
        return bucket(*found, isFinished) == *this ? *this : IntakeFilter(Case::all);
    }

    // `all` with the number of items, and each bucket that holds an item with its count; a
    // missing bucket holds none.
    template <IntakeTriageable T>
    static std::map<IntakeFilter, std::size_t> counts(const std::vector<T>& items, const IsFinished& isFinished)
    {
        std::map<IntakeFilter, std::size_t> result{{Case::all, items.size()}};
        for (const T& item : items)
            ++result[bucket(item, isFinished)];
        return result;
    }

    friend bool operator==(IntakeFilter, IntakeFilter) = default;
    friend auto operator<=>(IntakeFilter, IntakeFilter) = default;

private:
    Case m_case;
};

template <>
struct std::hash<IntakeFilter> {
    std::size_t operator()(IntakeFilter filter) const { return static_cast<std::size_t>(filter.kind()); }
};
