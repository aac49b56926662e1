#pragma once
// Pasted blocks reach the agent wrapped in pasted_content marker tags; people should see only the text,
// and a text that is only a tag was not typed by anyone.
#include <string>
#include <string_view>

namespace hooks {

// The text without its pasted_content markers (opening, closing and escaped ones), trimmed of white space
// at both ends. What lies between an opening and a closing marker stays; a marker without its ">" takes
// the rest of the text with it.
std::string strip_pasted(std::string_view text);

// The text without its markers, flattened: every run of white space becomes one space.
std::string unwrap_pasted(std::string_view text);

// Whether a submitted text is only a tag ("<" and letters, digits, "_" or "-" up to ">" or the end), which
// software sends and no person types.
bool is_injected(std::string_view text);

}  // namespace hooks
