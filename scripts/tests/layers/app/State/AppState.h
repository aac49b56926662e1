#pragma once
#include <TarvoZezuzoz/State/Navigation.h>
