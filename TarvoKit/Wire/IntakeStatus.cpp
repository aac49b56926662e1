#include <TarvoKit/Wire/IntakeStatus.h>

#include <boost/container_hash/hash.hpp>

IntakeStatus::IntakeStatus(std::string_view wire, const std::optional<std::string>& taskID)
    : m_case(Case::new_)
{
    if (wire == "clarifying") {
        m_case = Case::clarifying;
    } else if (wire == "accepted") {
        m_case = Case::accepted;
        m_taskID = taskID.value_or("");
    } else if (wire == "declined") {
        m_case = Case::declined;
    }
}

std::string IntakeStatus::title() const
{
    switch (m_case) {
    case Case::new_:
        return "New";
    case Case::clarifying:
        return "Waiting on requester";
    case Case::accepted:
        return "Became " + m_taskID;
    case Case::declined:
        return "Declined";
    }
    return "New";
}

std::size_t IntakeStatus::hash() const
{
    std::size_t seed = static_cast<std::size_t>(m_case);
    boost::hash_combine(seed, m_taskID);
    return seed;
}
