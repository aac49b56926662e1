#pragma once

// Showing or hiding a part only when that changes something: a refresh that passes the state a part
// already has leaves it untouched, and does not mark it as shown or hidden by hand.

#include <QWidget>

inline void setShown(QWidget* widget, bool shown)
{
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}
