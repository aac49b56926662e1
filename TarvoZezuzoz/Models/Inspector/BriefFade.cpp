#include <TarvoZezuzoz/Models/Inspector/BriefFade.h>

#include <algorithm>

namespace BriefFade {

Look look(double naturalHeight)
{
    const double shown = std::clamp(naturalHeight, 0.0, cap);
    if (naturalHeight > threshold)
        return {shown, 0.7, 0, true};
    return {shown, 1, 1, false};
}

} // namespace BriefFade
