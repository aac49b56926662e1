#pragma once

// The app's deep links: "tarvofactory://task/<id>", "tarvofactory://session/<machine>/<id>" and
// "tarvofactory://doc/<id>".

#include <optional>
#include <string>
#include <string_view>
#include <variant>

class ZezuzozLink {
public:
    struct Task {
        std::string id;
        friend bool operator==(const Task&, const Task&) = default;
    };
    struct Session {
        std::string machine;
        std::string id;
        friend bool operator==(const Session&, const Session&) = default;
    };
    struct Doc {
        std::string id;
        friend bool operator==(const Doc&, const Doc&) = default;
    };
    using Value = std::variant<Task, Session, Doc>;

    template <class Case>
        requires std::is_constructible_v<Value, Case>
    ZezuzozLink(Case value) : m_value(std::move(value)) {}

    // Reads a URL into a link; none for anything that is not one of the three forms.
    static std::optional<ZezuzozLink> fromURL(std::string_view url);

    const Value& value() const { return m_value; }
    template <class Case>
    const Case* get() const { return std::get_if<Case>(&m_value); }

    friend bool operator==(const ZezuzozLink&, const ZezuzozLink&) = default;

private:
    Value m_value;
};
