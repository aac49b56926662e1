#pragma once
#include <TarvoZezuzoz/Models/M.h>
