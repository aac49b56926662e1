#pragma once
#include <TarvoZezuzoz/Models/Machines/X.h>
