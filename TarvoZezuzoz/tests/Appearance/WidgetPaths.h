#pragma once

// A widget named the way a person finds it again: its class and object name and those of its
// parents, from the window down.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace appearancetest {

inline QString widgetPath(const QWidget& widget)
{
    QStringList parts;
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        QString part = QString::fromLatin1(at->metaObject()->className());
        if (!at->objectName().isEmpty())
            part += QLatin1Char('#') + at->objectName();
        parts.prepend(part);
        if (at->isWindow())
            break;
    }
    return parts.join(QStringLiteral(" > "));
}

} // namespace appearancetest
