#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/AppState.h>
