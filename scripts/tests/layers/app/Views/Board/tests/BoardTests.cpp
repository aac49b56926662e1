#include <TarvoZezuzoz/Views/Shell/Window.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
