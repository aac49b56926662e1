#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>

#include <algorithm>
#include <cmath>

namespace {

std::string percent(double fraction)
{
    return std::to_string(static_cast<int>(fraction * 100)) + "%";
}

} // namespace

std::optional<double> UpdatePhase::progress() const
{
    if (const auto* download = as<Downloading>()) {
        if (download->expected == 0)
            return std::nullopt;
        return std::min(1.0, static_cast<double>(download->received) / static_cast<double>(download->expected));
    }
    if (const auto* extraction = as<Extracting>())
        return std::isnan(extraction->fraction) ? 0.0 : std::clamp(extraction->fraction, 0.0, 1.0);
    return std::nullopt;
}

std::optional<std::string> UpdatePhase::detail() const
{
    if (const auto* offer = as<Available>())
        return "Version " + offer->version;
    if (const auto* ready = as<ReadyToRelaunch>())
        return "Relaunch for " + ready->version;
    if (const auto* failure = as<Failed>())
        return failure->message;
    if (is<UpToDate>())
        return "You have the latest version";
    if (const auto done = progress())
        return percent(*done);
    return std::nullopt;
}

std::optional<std::string> UpdatePhase::updateToastProgressLabel() const
{
    if (is<Downloading>()) {
        const auto done = progress();
        return done ? "Downloading " + percent(*done) : std::string("Downloading\u2026");
    }
    if (is<Extracting>())
        return "Preparing " + percent(*progress());
    if (is<ReadyToRelaunch>())
        return std::string("Restarting\u2026");
    if (is<Installing>())
        return std::string("Installing\u2026");
    return std::nullopt;
}
