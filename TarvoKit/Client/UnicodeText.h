#pragma once

// Small Unicode helpers shared by the client core's text readers. Texts are UTF-8; the Unicode
// properties come from ICU.

#include <string>
#include <string_view>

namespace UnicodeText {

// Removes tabs and space separators (Unicode category Zs) from both ends; line breaks and
// carriage returns stay.
std::string_view trimSpaces(std::string_view text);
// Removes every Unicode white space character, line breaks included, from both ends.
std::string_view trimWhitespace(std::string_view text);
bool isValidUTF8(std::string_view text);
// Whether any character of the text is Unicode white space (line breaks included).
bool containsWhitespace(std::string_view text);
// Locale-independent Unicode lower-casing.
std::string lowercased(std::string_view text);
// Lower-cases A to Z only, as URL schemes, host names and HTTP header names compare.
std::string asciiLowercased(std::string_view text);

} // namespace UnicodeText
