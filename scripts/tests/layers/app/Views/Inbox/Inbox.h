#pragma once
#include <TarvoZezuzoz/Views/Board/Board.h>
#include <TarvoZezuzoz/Views/Shell/Window.h>
