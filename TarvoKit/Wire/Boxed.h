#pragma once

// An optional value kept in memory of its own, apart from the record that holds it: absent, it
// takes one pointer where std::optional takes the whole value. A task has a dozen parts of a
// hundred bytes or more that most tasks never carry (a pull request, a worker, a risk, ...); held
// inline they made every task some 3 KB, and a feed taking many new tasks paid for fresh memory
// of that size each time. It is read and written as std::optional is, a copy has a value of its
// own, and the coder takes it for an optional field (a missing key or null is absent, and an
// absent field is not written).

#include <TarvoKit/Wire/Coding.h>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Wire {

template <class T>
class Boxed;

namespace detail {
template <class U>
struct IsBoxed : std::false_type {
};
template <class U>
struct IsBoxed<Boxed<U>> : std::true_type {
};
} // namespace detail

// A value a Boxed<T> takes as a std::optional<T> takes one: what makes a T, other than a box, an
// optional or std::nullopt.
template <class U, class T>
concept ValueOf = !detail::IsBoxed<std::remove_cvref_t<U>>::value && !detail::IsOptional<std::remove_cvref_t<U>>::value &&
                  !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> && std::constructible_from<T, U&&>;

template <class T>
class Boxed {
public:
    using value_type = T;

    Boxed() noexcept = default;
    Boxed(std::nullopt_t) noexcept {}
    // Implicit, as an optional is made from its value or from another optional.
    template <ValueOf<T> U>
    Boxed(U&& value) : m_value(std::make_unique<T>(std::forward<U>(value)))
    {
    }
    template <class U>
    requires std::constructible_from<T, const U&>
    Boxed(const std::optional<U>& value) : m_value(value ? std::make_unique<T>(*value) : nullptr)
    {
    }
    Boxed(const Boxed& other) : m_value(other ? std::make_unique<T>(*other) : nullptr) {}
    Boxed(Boxed&& other) noexcept = default;
    ~Boxed() = default;

    Boxed& operator=(const Boxed& other)
    {
        if (other)
            assign(*other);
        else
            reset();
        return *this;
    }
    Boxed& operator=(Boxed&& other) noexcept = default;
    Boxed& operator=(const T& value)
    {
        assign(value);
        return *this;
    }
    Boxed& operator=(T&& value)
    {
        assign(std::move(value));
        return *this;
    }
    template <ValueOf<T> U>
    Boxed& operator=(U&& value)
    {
        assign(std::forward<U>(value));
        return *this;
    }
    Boxed& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }
    // Taken from an optional as from another box: an absent one leaves this absent.
    template <class U>
    requires std::constructible_from<T, const U&>
        Boxed& operator=(const std::optional<U>& value)
    {
        if (value)
            assign(*value);
        else
            reset();
        return *this;
    }
    template <class... Args>
    T& emplace(Args&&... args)
    {
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }
    void reset() noexcept { m_value.reset(); }

    bool has_value() const noexcept { return m_value != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    template <class U>
    T value_or(U&& fallback) const
    {
        return m_value ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }

    friend bool operator==(const Boxed& a, const Boxed& b) { return a && b ? *a == *b : a.has_value() == b.has_value(); }
    // As two optionals compare: both absent, or both present with equal values.
    template <class U>
    requires requires(const T& value, const U& other)
    {
        {
            value == other
            } -> std::convertible_to<bool>;
    }
    friend bool operator==(const Boxed& a, const std::optional<U>& b)
    {
        return a && b ? *a == *b : a.has_value() == b.has_value();
    }
    friend bool operator==(const Boxed& a, std::nullopt_t) noexcept { return !a; }
    // As an optional compares with a value: equal only when present and holding an equal one.
    template <class U>
    requires(ValueOf<const U&, T>&& requires(const T& value, const U& other) {
        {
            value == other
            } -> std::convertible_to<bool>;
    }) friend bool
    operator==(const Boxed& a, const U& b)
    {
        return a && *a == b;
    }

private:
    // A value already there is assigned over, so that its own memory is reused.
    template <class U>
    void assign(U&& value)
    {
        if (m_value)
            *m_value = std::forward<U>(value);
        else
            m_value = std::make_unique<T>(std::forward<U>(value));
    }

    std::unique_ptr<T> m_value;
};

namespace detail {
template <class T>
struct IsOptional<Boxed<T>> : std::true_type {};
} // namespace detail

} // namespace Wire
