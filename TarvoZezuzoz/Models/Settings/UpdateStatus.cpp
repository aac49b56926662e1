#include <TarvoZezuzoz/Models/Settings/UpdateStatus.h>

#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>

#include <cstdint>

namespace UpdateStatus {

std::string line(const CheckResult& result, const std::optional<std::chrono::system_clock::time_point>& lastChecked,
                 std::chrono::system_clock::time_point now)
{
    if (result)
        return *result ? **result + " is available" : std::string("Up to date");
    if (!lastChecked)
        return "Not checked yet";
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(lastChecked->time_since_epoch()).count();
    const std::optional<std::string> when = DiffNotes::relativeTime(std::uint64_t(milliseconds), now);
    return when ? "Checked " + *when : std::string("Not checked yet");
}

} // namespace UpdateStatus
