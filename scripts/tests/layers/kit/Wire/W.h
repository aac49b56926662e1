#pragma once
#include <TarvoKit/Client/C.h>
