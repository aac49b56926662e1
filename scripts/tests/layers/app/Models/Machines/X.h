#pragma once
#include <TarvoZezuzoz/Models/M.h>
#include <TarvoZezuzoz/Models/Diff/Y.h>
