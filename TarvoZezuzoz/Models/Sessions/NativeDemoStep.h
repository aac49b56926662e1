#pragma once

// The scripted demo's steps for the chat view: the words of one post, checked once for everyone.

#include <QStringList>
#include <QVariant>

#include <optional>

namespace NativeDemoStep {

// The notice the chat view and its parts listen to.
inline constexpr auto notice = "NativeSessionView.demo";

// The step's words; none for an object that is missing, not a list of strings, or empty.
std::optional<QStringList> words(const QVariant& object);
// The words of a post of the notice whose first word is `step`.
std::optional<QStringList> step(const QString& name, const QVariant& object, const QString& step);

} // namespace NativeDemoStep
