#pragma once

// How far two drawings of the same size are apart: the largest difference of any colour channel of
// any pixel, for drawings that may differ by rounding but never by what they show.

#include <QImage>

#include <algorithm>
#include <cstdlib>

inline int largestChannelDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return largest;
}
