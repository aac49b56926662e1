#pragma once
#include <TarvoKit/Wire/W.h>
