#pragma once

// A test's watcher of every event the application delivers while it lives: a counter of paints or
// of work derives from it and reads them in its eventFilter.

#include <QCoreApplication>
#include <QObject>

class ApplicationEventWatch : public QObject {
public:
    ApplicationEventWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ApplicationEventWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ApplicationEventWatch(const ApplicationEventWatch&) = delete;
    ApplicationEventWatch& operator=(const ApplicationEventWatch&) = delete;
};
