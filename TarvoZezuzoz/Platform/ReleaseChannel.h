#pragma once

// Which releases the app's updates look at: the releases alone, or the beta feed's prereleases as
// well, whichever of the two is newer.
enum class ReleaseChannel { stable, beta };
