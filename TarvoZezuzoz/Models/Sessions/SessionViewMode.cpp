#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>

namespace SessionViewModes {

std::string_view rawValue(SessionViewMode mode)
{
    return mode == SessionViewMode::native ? "native" : "terminal";
}

SessionViewMode fromStored(std::optional<std::string_view> stored)
{
    return stored == rawValue(SessionViewMode::native) ? SessionViewMode::native : SessionViewMode::terminal;
}

} // namespace SessionViewModes
