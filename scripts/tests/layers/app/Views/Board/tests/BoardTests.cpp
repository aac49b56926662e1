#include <TarvoZezuzoz/Views/Shell/Window.h>
