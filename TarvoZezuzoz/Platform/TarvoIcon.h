#pragma once

// The app's own launcher image, and any image drawn the way the launcher shows icons: a rounded square
// inset from the edges, over a soft shadow, with the image filling it.

#include <QImage>

namespace TarvoIcon {

inline constexpr int side = 1024;
inline constexpr int inset = 100;
inline constexpr int cornerRadius = 185;

// The app's mark as a launcher image.
QImage dockImage();
// The image scaled to fill the rounded square (aspect kept, overflow cropped) and clipped to it.
QImage dockImage(const QImage& image);

} // namespace TarvoIcon
