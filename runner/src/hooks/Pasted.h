#pragma once
// Pasted blocks reach the agent wrapped in pasted_content marker tags; people should see only the text.
#include <string>
#include <string_view>

namespace hooks {

// The text without its pasted_content markers (opening, closing and escaped ones), trimmed of white space
// at both ends. What lies between an opening and a closing marker stays; a marker without its ">" takes
// the rest of the text with it.
std::string strip_pasted(std::string_view text);

}  // namespace hooks
