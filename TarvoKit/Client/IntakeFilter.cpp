#include <TarvoKit/Client/IntakeFilter.h>

namespace {

struct FilterTexts {
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    std::string_view emptyTitle;
};

// One row per filter, in the order of IntakeFilter::Case.
constexpr std::array<FilterTexts, 5> filterTexts{{
    {"all", "All", "tray", "No requests yet"},
    {"unanswered", "Unanswered", "bubble.left", "No unanswered requests"},
    {"waiting", "Waiting", "hourglass", "Nobody to wait on"},
    {"inFlight", "In flight", "hammer", "Nothing in flight"},
    {"done", "Done", "checkmark.circle", "Nothing done yet"},
}};

const FilterTexts& textsOf(IntakeFilter filter)
{
    return filterTexts[static_cast<std::size_t>(filter.kind())];
}

} // namespace

const std::array<IntakeFilter, 5>& IntakeFilter::allCases()
{
    static constexpr std::array<IntakeFilter, 5> cases{all, unanswered, waiting, inFlight, done};
    return cases;
}

std::optional<IntakeFilter> IntakeFilter::fromRaw(std::string_view raw)
{
    for (IntakeFilter filter : allCases())
        if (filter.rawValue() == raw)
            return filter;
    return std::nullopt;
}

std::string_view IntakeFilter::rawValue() const
{
    return textsOf(*this).raw;
}

std::string_view IntakeFilter::title() const
{
    return textsOf(*this).title;
}

std::string_view IntakeFilter::icon() const
{
    return textsOf(*this).icon;
}

std::string_view IntakeFilter::emptyTitle() const
{
    return textsOf(*this).emptyTitle;
}

IntakeFilter IntakeFilter::bucket(const IntakeStatus& status, const IsFinished& isFinished)
{
    switch (status.kind()) {
    case IntakeStatus::Case::new_:
        return unanswered;
    case IntakeStatus::Case::clarifying:
        return waiting;
    case IntakeStatus::Case::accepted:
        return isFinished(*status.taskID()) ? done : inFlight;
    case IntakeStatus::Case::declined:
        return done;
    }
    return unanswered;
}
