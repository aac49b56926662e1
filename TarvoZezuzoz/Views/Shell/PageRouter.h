#pragma once

// Routes each destination the page area (DestinationRouter) does not build itself to its area's
// screen.

#include <TarvoZezuzoz/Models/Destination.h>

#include <QWidget>

class AppState;

namespace PageRouter {

// The screen of a destination. The machines destination shows the live machines screen while a
// factory is signed in and the local machines screen otherwise.
QWidget* destinationPage(const Destination& destination, AppState& state, QWidget* parent);

} // namespace PageRouter
