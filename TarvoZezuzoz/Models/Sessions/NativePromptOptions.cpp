#include <TarvoZezuzoz/Models/Sessions/NativePromptOptions.h>

namespace NativePromptOptions {

Role role(const Wire::PromptOption& option)
{
    if ((option.choice && *option.choice == Wire::PromptChoice::no) || option.key == "Escape")
        return Role::cancel;
    if (filled(option))
        return Role::accept;
    return Role::neutral;
}

bool filled(const Wire::PromptOption& option)
{
    return option.choice && *option.choice == Wire::PromptChoice::yes;
}

} // namespace NativePromptOptions
