#include <TarvoZezuzoz/Models/CountText.h>

std::string countText(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string partText(std::size_t part, std::size_t whole, std::string_view one, std::string_view many)
{
    return std::to_string(part) + " of " + countText(whole, one, many);
}
