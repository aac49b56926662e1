#pragma once
// One reading of an agent's plan usage (`usage::AgentUsage`, its `usage::Window`s and `usage::Account`),
// in the form the factory reads.
#include "usage/Windows.h"
