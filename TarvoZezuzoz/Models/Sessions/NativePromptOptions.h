#pragma once

// How the prompt card offers one answer: its role decides the tint and the key that picks it.

#include <TarvoKit/Wire/SessionEvents.h>

namespace NativePromptOptions {

// `cancel` answers on Escape, `accept` on Return, `neutral` on no key.
enum class Role { cancel, accept, neutral };

// A "no" or the menu's "Escape" key cancels; a "yes" accepts; anything else is neutral.
Role role(const Wire::PromptOption& option);
// Only a "yes" is drawn filled, in the colour on the accent.
bool filled(const Wire::PromptOption& option);

} // namespace NativePromptOptions
