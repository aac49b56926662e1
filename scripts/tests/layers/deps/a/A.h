#pragma once
#include "b/B.h"
#include <vector>
