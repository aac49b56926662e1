#pragma once
#include <TarvoZezuzoz/Platform/P.h>
#include <TarvoZezuzoz/State/S.h>
