#include "FindingsPanels.h"

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QLayout>

void clearFindingsLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            KeyedWidgets::letGo(old);
        else if (QLayout* inner = item->layout())
            clearFindingsLayout(inner);
        delete item;
    }
}
