#include <TarvoZezuzoz/Models/ListText.h>

std::string commaJoined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}
