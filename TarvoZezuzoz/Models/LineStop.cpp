#include <TarvoZezuzoz/Models/LineStop.h>

namespace LineStop {

std::optional<std::string> pillLabel(const std::vector<Wire::MergeHold>& holds)
{
    if (holds.empty())
        return std::nullopt;
    std::string label = "Line stopped · ";
    if (holds.size() == 1) {
        label += holds.front().repo;
        return label;
    }
    label += std::to_string(holds.size());
    label += " repos";
    return label;
}

std::string bannerTitle(const std::vector<Wire::MergeHold>& holds)
{
    std::string title = "Merges into ";
    if (holds.size() == 1)
        title += holds.front().repo;
    else {
        title += std::to_string(holds.size());
        title += " repos";
    }
    title += " are on hold";
    return title;
}

std::string detail(const Wire::MergeHold& hold, const std::string& age)
{
    std::string line = hold.reason;
    line += " · ";
    line += hold.by;
    line += ", ";
    if (age == "now")
        line += "just now";
    else {
        line += age;
        line += " ago";
    }
    return line;
}

std::string liftTitle(const std::vector<std::string>& repos)
{
    if (repos.size() != 1)
        return "Restart the line?";
    std::string title = "Lift the hold on ";
    title += repos.front();
    title += '?';
    return title;
}

std::string liftButton(std::size_t count)
{
    if (count < 2)
        return "Lift hold";
    std::string title = "Lift all ";
    title += std::to_string(count);
    title += " holds";
    return title;
}

std::string liftMessage(const std::vector<Wire::MergeHold>& holds)
{
    std::string message = "Merges into ";
    for (std::size_t index = 0; index < holds.size(); ++index) {
        if (index > 0)
            message += ", ";
        message += holds[index].repo;
    }
    message += " go again; the tasks waiting merge on their own.";
    if (holds.size() == 1) {
        message += " Held by ";
        message += holds.front().by;
        message += ": ";
        message += holds.front().reason;
        message += '.';
        return message;
    }
    for (const Wire::MergeHold& hold : holds) {
        message += '\n';
        message += hold.repo;
        message += ", held by ";
        message += hold.by;
        message += ": ";
        message += hold.reason;
        message += '.';
    }
    return message;
}

} // namespace LineStop
