#pragma once

// Environment values set for one test, the earlier ones put back after it: a test that points HOME
// or PATH somewhere of its own leaves the rest of the program as it found it.

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <optional>
#include <string>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_before)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

    // Sets the variable, or unsets it with none.
    void set(const char* name, const std::optional<QByteArray>& value)
    {
        if (!m_before.contains(name))
            m_before[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    std::map<std::string, std::optional<QByteArray>> m_before;
};
