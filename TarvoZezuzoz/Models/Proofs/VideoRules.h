#pragma once

// What a video proof shows, as plain values: the duration as a clock, the picture's shape and width
// on the page, the box its poster frame is decoded into, the frame it gets in the lightbox, and
// where a downloaded recording is kept. Sizes are in device-independent pixels.

#include <TarvoZezuzoz/Models/Proofs/LightboxZoom.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VideoRules {

using Size = LightboxZoom::Size;

// The widest a video shows on the page, and the widest its poster frame is decoded.
inline constexpr double widest = 720;
inline constexpr double posterWidest = 1440;
// The shape of a video whose size is not known.
inline constexpr double unknownAspect = 1.6;
// The largest recording downloaded: more is refused before it fills memory or the disk.
inline constexpr std::uint64_t maxBytes = 200ull * 1024 * 1024;

// "m:ss" of the seconds rounded to the nearest whole one, minutes going past 59; 0:00 below zero.
std::string clock(double seconds);
// Width over height: of the video's own size when known, else of its poster, else 1.6.
double aspect(std::optional<Size> natural, std::optional<Size> poster);
// The widest the picture shows: the video's own width up to 720, or 720 when it is not known.
double displayWidth(std::optional<Size> natural);
// The box the poster frame is decoded into: the video's size shrunk to at most 1440 wide, or a
// 1440 square when the size is not known.
Size posterBox(std::optional<Size> natural);
// The video's frame in the lightbox: its size, else its poster's, else 16 by 10, fitted into the
// room and enlarged at most twice; sides rounded half away from zero.
Size lightboxFrame(std::optional<Size> natural, std::optional<Size> poster, Size room);
// `size` fitted into `room`, enlarged at most `upscale` times (never when 1 or less).
Size fit(Size size, Size room, double upscale);

// The file name a downloaded recording is kept under: the attachment's own name when it ends in
// a video extension the player knows, else the name with ".video" added, so that nothing outside
// the app ever takes the copy for a program or a launcher.
std::string keptName(std::string_view name);

} // namespace VideoRules
