#pragma once
#include "Navigation.h"
