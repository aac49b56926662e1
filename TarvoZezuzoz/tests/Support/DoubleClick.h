#pragma once

// A double click as a person makes it: press, release, press, release. Qt's own test double click
// ends on the second press and leaves the button held for the whole application, so a later test
// that only moves the pointer never enters a widget.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

inline void doubleClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {},
    QPoint position = QPoint())
{
    const QPointer<QWidget> target = widget;
    QTest::mouseDClick(widget, button, modifiers, position);
    QWidget* releasedOn = target ? target.data() : QApplication::activeWindow();
    if (releasedOn && QGuiApplication::mouseButtons().testFlag(button))
        QTest::mouseRelease(releasedOn, button, modifiers, target ? position : QPoint());
}
