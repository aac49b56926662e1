#pragma once
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
