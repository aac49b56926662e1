#pragma once
#include <TarvoZezuzoz/Views/Board/Board.h>
#include <TarvoZezuzoz/Views/Shared/Marks.h>
