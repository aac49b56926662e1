#pragma once

// What the findings explorer's panels share: the filter change a panel asks the explorer for, and
// letting go of the widgets a panel made when it makes them again.

#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>

#include <functional>

class QLayout;

// A filter change a panel asks for, made on the explorer's filters as they are when it is asked.
using FindingsEdit = std::function<void(FindingsRules::Filters&)>;
using FindingsChange = std::function<void(const FindingsEdit&)>;

// Takes every item out of `layout`, its widgets let go and its inner layouts emptied the same way.
void clearFindingsLayout(QLayout* layout);
