#include <TarvoZezuzoz/Models/Inspector/TaskTimeLayout.h>

#include <algorithm>
#include <numeric>

namespace TaskTimeLayout {

std::string stageDetail(const TaskTimes::Stage& stage)
{
    std::string text = TaskTimes::format(stage.total);
    const auto add = [&](std::uint64_t ms, const char* words) {
        if (ms != 0)
            text += " · " + TaskTimes::format(ms) + words;
    };
    add(stage.queued, " queued");
    add(stage.hand, " on a hand");
    add(stage.question, " on a question");
    return text;
}

std::chrono::seconds refreshInterval(TaskState state)
{
    const bool ended = state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
    return ended ? std::chrono::seconds(3600) : std::chrono::seconds(15);
}

namespace {

// The slot widths: proportional to the totals within the room left after the gaps, where a stage
// whose share falls below the minimum takes the minimum and the others share what remains.
struct Slot {
    double width = 0;
    // Widened to the minimum, or squeezed with every other slot into a bar too narrow for them.
    bool widened = false;
};

std::vector<Slot> slotWidths(const std::vector<double>& totals, double room)
{
    const std::size_t count = totals.size();
    if (room < segmentMinimum * double(count))
        return std::vector<Slot>(count, Slot{room / double(count), true});
    std::vector<bool> atMinimum(count, false);
    std::vector<double> widths(count, segmentMinimum);
    for (bool settled = false; !settled;) {
        settled = true;
        double freeRoom = room;
        double freeTotal = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (atMinimum[i])
                freeRoom -= segmentMinimum;
            else
                freeTotal += totals[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (atMinimum[i])
                continue;
            const double share = freeTotal > 0 ? freeRoom * totals[i] / freeTotal : 0;
            if (share < segmentMinimum) {
                atMinimum[i] = true;
                settled = false;
                break;
            }
            widths[i] = share;
        }
    }
    std::vector<Slot> slotList;
    for (std::size_t i = 0; i < count; ++i)
        slotList.push_back({widths[i], atMinimum[i]});
    return slotList;
}

} // namespace

std::vector<Segment> segments(const std::vector<TaskTimes::Stage>& stages, double width)
{
    if (stages.empty())
        return {};
    const double gaps = segmentGap * double(stages.size() - 1);
    const double room = std::max(0.0, width - gaps);
    std::vector<double> totals;
    for (const auto& stage : stages)
        totals.push_back(double(stage.total));
    const double sum = std::max(1.0, std::accumulate(totals.begin(), totals.end(), 0.0));
    const std::vector<Slot> slotList = slotWidths(totals, room);
    std::vector<Segment> laid;
    double x = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Slot& slot = slotList[i];
        const double parts = slot.widened ? std::min(slot.width, room * totals[i] / sum) : slot.width;
        const double waitingShare = stages[i].total == 0 ? 0.0 : double(stages[i].waiting()) / double(stages[i].total);
        laid.push_back({.x = x,
                        .width = slot.width,
                        .partsX = x + (slot.width - parts) / 2,
                        .working = parts * (1 - waitingShare),
                        .waiting = parts * waitingShare});
        x += slot.width + segmentGap;
    }
    return laid;
}

std::vector<QLineF> hatchStripes(const QRectF& rect)
{
    std::vector<QLineF> stripes;
    if (rect.height() <= 0)
        return stripes;
    for (double x = rect.left() - rect.height(); x < rect.right(); x += 4)
        stripes.emplace_back(QPointF(x, rect.bottom()), QPointF(x + rect.height(), rect.top()));
    return stripes;
}

} // namespace TaskTimeLayout
