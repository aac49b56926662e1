#pragma once

// The composer's starting points: three brief templates and the worked example.

#include <QString>

#include <array>

struct ComposeTemplate {
    const char* name;
    const char* icon;
    const char* text;
};

namespace ComposeTemplates {

extern const std::array<ComposeTemplate, 3> templates;
inline constexpr auto exampleTitle = "Passkey sign-in on the login page";
// The example brief mentions `login`, so the reading panel shows someone it notifies.
QString exampleBrief(const QString& login);

} // namespace ComposeTemplates
