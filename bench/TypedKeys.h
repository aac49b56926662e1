#pragma once

// A character typed into a field as a person's key press and release, delivered at once.

#include <QChar>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace bench {

inline void press(QWidget& field, QChar character)
{
    const int key = character == QLatin1Char(' ') ? Qt::Key_Space : character.toUpper().unicode();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(&field, &down);
    QCoreApplication::sendEvent(&field, &up);
}

} // namespace bench
