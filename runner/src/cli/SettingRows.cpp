#include "cli/SettingRows.h"

#include <fmt/format.h>

namespace runner {

std::string option_help(const Setting& row, std::string_view help) {
    std::string text(help);
    if (row.shown == Shown::secret)
        text += fmt::format(". Prefer {}: an argument shows in the process list", row.variable);
    return text;
}

std::string doctor_note(const Setting& row) {
    if (row.shown != Shown::secret) return "";
    return fmt::format("A {} given by hand belongs in {}, not in {}.", row.description, row.variable, row.option);
}

}  // namespace runner
