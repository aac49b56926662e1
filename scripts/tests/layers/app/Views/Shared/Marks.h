#pragma once
#include <TarvoZezuzoz/Views/Board/Board.h>
