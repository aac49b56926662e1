#pragma once

// How much of a brief the inspector's peek shows: briefs up to the cap show whole; a longer one is
// cut at the cap, its lowest part fades out and "Show all" leads to the full page. The threshold
// sits one pixel above the cap so that a brief cut by less than a pixel neither fades nor links.

namespace BriefFade {

inline constexpr double cap = 180;
inline constexpr double threshold = 181;

struct Look {
    // The height the peek takes.
    double shownHeight = 0;
    // Down to this fraction of the shown height the brief is opaque; below it, it fades.
    double opaqueUntil = 1;
    // The brief's opacity at the bottom edge.
    double bottomOpacity = 1;
    bool showAll = false;
    friend bool operator==(const Look&, const Look&) = default;
};

// From the brief's natural height; 0 before it was first measured.
Look look(double naturalHeight);

} // namespace BriefFade
