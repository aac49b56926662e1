#pragma once

// Rules for text the app hands to other programs: addresses the factory sends, opened in the
// browser; branch names, pasted into a shell; model names, passed on to an agent's command line.
// Each comes from outside the app, so none is passed on unchecked.

#include <QUrl>

#include <string>
#include <string_view>

namespace HandOff {

// Whether the address may be opened in the browser: a valid http or https address with a host.
// Anything else (file:, custom schemes, javascript:) would let a factory start local programs.
bool isWebAddress(const QUrl& address);
bool isWebAddress(std::string_view address);

// The word as one shell word: unchanged when it holds only characters no shell treats specially,
// otherwise in single quotes with every single quote written as '\''.
std::string shellQuoted(std::string_view word);

// Whether the text is a model name an agent's command line can take: one or more of the letters
// A to Z and a to z, the digits, '.', '_', ':' and '-'.
bool isModelName(std::string_view name);
// The message shown when a model name is refused.
inline constexpr std::string_view modelNameRule = "A model name uses only letters, digits and . _ : -";

} // namespace HandOff
