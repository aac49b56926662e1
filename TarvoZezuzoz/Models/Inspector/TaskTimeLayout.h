#pragma once

// How the time card lays out a task's time: each stage's detail text, how often the card counts
// again, where the bar's segments fall and the stripes that mark waiting time.

#include <TarvoZezuzoz/Models/TaskState.h>

#include <TarvoKit/Client/TaskTimes.h>

#include <QLineF>
#include <QRectF>

#include <chrono>
#include <string>
#include <vector>

namespace TaskTimeLayout {

inline constexpr double barHeight = 8;
inline constexpr double segmentGap = 1.5;
// No stage vanishes from the bar, however short.
inline constexpr double segmentMinimum = 2;

// "20m · 3m queued · 1m on a hand · 2m on a question", with only the parts that are not zero.
std::string stageDetail(const TaskTimes::Stage& stage);
// A task that has ended barely changes; one that runs keeps counting.
std::chrono::seconds refreshInterval(TaskState state);

struct Segment {
    // The slot the stage takes in the bar, from the bar's leading edge.
    double x = 0;
    double width = 0;
    // The coloured parts inside the slot, centred in it; together narrower than the slot only when
    // the slot was widened to the minimum.
    double partsX = 0;
    double working = 0;
    double waiting = 0;
};

// The segments of a bar `width` wide. The gaps and the minimum widths are taken off first, so the
// slots and gaps together fill the bar exactly and the last stage is never cut off.
std::vector<Segment> segments(const std::vector<TaskTimes::Stage>& stages, double width);

// Stripes rising at 45 degrees, 4 apart, starting one height left of the rectangle so the first
// reaches its upper left corner; they run past its sides and are clipped where drawn.
std::vector<QLineF> hatchStripes(const QRectF& rect);

} // namespace TaskTimeLayout
