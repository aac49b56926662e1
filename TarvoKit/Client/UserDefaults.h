#pragma once

// The app's preference store as the client core sees it: byte values under text keys. The app
// backs it with its settings file; tests use MemoryUserDefaults. Never a place for tokens.

#include <map>
#include <optional>
#include <string>
#include <string_view>

class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    virtual std::optional<std::string> data(std::string_view key) const = 0;
    virtual void setData(std::string_view key, std::string value) = 0;
    virtual void removeObject(std::string_view key) = 0;
};

class MemoryUserDefaults final : public UserDefaults {
public:
    std::optional<std::string> data(std::string_view key) const override
    {
        const auto found = m_values.find(std::string(key));
        if (found == m_values.end())
            return std::nullopt;
        return found->second;
    }
    void setData(std::string_view key, std::string value) override { m_values[std::string(key)] = std::move(value); }
    void removeObject(std::string_view key) override { m_values.erase(std::string(key)); }

private:
    std::map<std::string, std::string> m_values;
};
