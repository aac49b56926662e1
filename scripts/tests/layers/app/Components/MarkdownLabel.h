#pragma once
#include <TarvoZezuzoz/Models/ColourRoles.h>
