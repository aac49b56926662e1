#pragma once
#include <TarvoZezuzoz/Models/Ids.h>
