#pragma once
// The keys a person may send to answer an agent's menu prompt: a menu number or the escape key, and only
// for the prompt that is showing.
#include "base/Errors.h"
#include "events/EventStream.h"

#include <string>
#include <string_view>

namespace sessions::native {

// The bytes to type for `key` answering prompt `prompt_id`, given the session's event stream (none for a
// session without one); an error naming what was refused otherwise.
errors::Result<std::string> check_key(const events::EventStream* stream, std::string_view prompt_id,
                                      std::string_view key);

// `text` between double quotes, with quotes, backslashes and characters that do not show escaped.
std::string quoted(std::string_view text);

}  // namespace sessions::native
