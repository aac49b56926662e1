#include <TarvoZezuzoz/Platform/Spring.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A spring with damping this small would swing for ever; looser ones count as this loose.
constexpr double loosestDamping = 0.05;

bool settlesAtOnce(const Spring& spring)
{
    return !std::isfinite(spring.response) || spring.response <= 0;
}

double damping(const Spring& spring)
{
    return std::isfinite(spring.dampingFraction) ? std::max(spring.dampingFraction, loosestDamping) : 1.0;
}

double angularFrequency(const Spring& spring)
{
    return 2 * std::numbers::pi / spring.response;
}

// The first time in [low, high] at which `atRest` holds, for a condition that stays true once it holds.
template <class Condition>
double firstTime(double low, double high, Condition atRest)
{
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (atRest(middle) ? high : low) = middle;
    }
    return high;
}

} // namespace

double Spring::position(double seconds) const
{
    if (settlesAtOnce(*this))
        return 1;
    if (seconds <= 0)
        return 0;
    const double zeta = damping(*this);
    const double omega = angularFrequency(*this);
    const double decay = zeta * omega;
    if (zeta < 1) {
        const double swing = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-decay * seconds) * (std::cos(swing * seconds) + decay / swing * std::sin(swing * seconds));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    // Over-damped: the sum of a slow and a fast decay, written so that neither term overflows.
    const double spread = omega * std::sqrt(zeta * zeta - 1);
    const double ratio = decay / spread;
    return 1 - 0.5 * ((1 + ratio) * std::exp((spread - decay) * seconds) + (1 - ratio) * std::exp((-spread - decay) * seconds));
}

double Spring::settlingSeconds() const
{
    if (settlesAtOnce(*this))
        return 0;
    const double zeta = damping(*this);
    const double omega = angularFrequency(*this);
    double seconds = 0;
    if (zeta < 1) {
        // The swing lies within an envelope that decays steadily; once the envelope is within the
        // tolerance, so is every swing after it.
        const double envelope = 1 / std::sqrt(1 - zeta * zeta);
        seconds = std::log(envelope / restTolerance) / (zeta * omega);
    } else {
        // Without overshoot the spring only ever nears 1, so the first time it is near enough is the last.
        seconds = firstTime(0, longestSettling, [this](double at) { return 1 - position(at) <= restTolerance; });
    }
    return std::min(seconds, longestSettling);
}

int Spring::milliseconds() const
{
    return int(std::lround(settlingSeconds() * 1000));
}

double Spring::at(double progress) const
{
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    return position(progress * settlingSeconds());
}
