#include "ToastClearance.h"

#include <QEvent>

#include <algorithm>

ToastClearance& ToastClearance::shared()
{
    static ToastClearance clearance;
    return clearance;
}

void ToastClearance::keepClear(QWidget& control)
{
    ToastClearance& clearance = shared();
    std::erase_if(clearance.m_controls, [](const QPointer<QWidget>& kept) { return kept.isNull(); });
    clearance.m_controls.emplace_back(&control);
    control.installEventFilter(&clearance);
    emit clearance.changed();
}

std::vector<QWidget*> ToastClearance::controls() const
{
    std::vector<QWidget*> alive;
    for (const QPointer<QWidget>& control : m_controls)
        if (control)
            alive.push_back(control);
    return alive;
}

bool ToastClearance::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: emit changed(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
