#include <TarvoZezuzoz/Models/TaskParts/PriorityChipRules.h>

#include <QCoreApplication>

#include <array>
#include <utility>

namespace PriorityChipRules {

namespace {

constexpr std::array<std::pair<std::string_view, const char*>, 4> titles{{
    {"p0", QT_TRANSLATE_NOOP("PriorityChip", "Do it right away")},
    {"p1", QT_TRANSLATE_NOOP("PriorityChip", "Next")},
    {"p2", QT_TRANSLATE_NOOP("PriorityChip", "Soon")},
    {"p3", QT_TRANSLATE_NOOP("PriorityChip", "When there's room")},
}};

} // namespace

std::optional<QString> title(std::string_view priority)
{
    for (const auto& [key, text] : titles)
        if (key == priority)
            return QCoreApplication::translate("PriorityChip", text);
    return std::nullopt;
}

QString code(std::string_view priority)
{
    return QString::fromUtf8(priority.data(), qsizetype(priority.size())).toUpper();
}

QString tooltip(std::string_view priority)
{
    return QCoreApplication::translate("PriorityChip", "%1: %2").arg(code(priority), title(priority).value_or(QCoreApplication::translate("PriorityChip", "priority")));
}

Tone tone(std::string_view priority)
{
    if (priority == "p0")
        return Tone::urgent;
    if (priority == "p1")
        return Tone::next;
    return Tone::neutral;
}

} // namespace PriorityChipRules
