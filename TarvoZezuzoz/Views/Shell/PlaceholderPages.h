#pragma once

// The pages of areas that are not built yet: each shows its area's title over the shared empty
// state and carries the name of the view that will replace it, so the window routes to every page
// it will have. They act on nothing.

#include <TarvoZezuzoz/Models/Destination.h>

#include <QWidget>

#include <string>

struct ZezuzozTask;

namespace PlaceholderPages {

// The screen of a destination; the machines screen differs signed in and in demo mode.
QWidget* destinationPage(const Destination& destination, bool signedIn, QWidget* parent);
QWidget* composePage(QWidget* parent);
// The task open in full. An id no task has yet shows as not found, with the factory asked when
// signed in, and never as another task.
QWidget* taskPage(const std::string& id, const ZezuzozTask* task, bool signedIn, QWidget* parent);
QWidget* goalEditor(const std::string& target, QWidget* parent);
QWidget* onboardingPage(QWidget* parent);
QWidget* feedbackPage(QWidget* parent);
// A popover under the top bar's Share button; it closes when the person clicks elsewhere.
QWidget* sharePopover(QWidget* anchor);

} // namespace PlaceholderPages
