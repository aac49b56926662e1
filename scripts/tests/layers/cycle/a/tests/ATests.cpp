// Tests may reach across the layers: this include is no edge.
#include "c/C.h"
