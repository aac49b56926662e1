#pragma once

// Numbers as the headless log lines write them: the fewest digits that read back as the same
// number, in plain decimal notation, with at least one digit after the point ("120.0", "100.1").

#include <string>

std::string decimalText(double value);
