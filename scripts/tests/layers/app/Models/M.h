#pragma once
#include <TarvoZezuzoz/Platform/P.h>
