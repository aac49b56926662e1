#pragma once
#include <TarvoZezuzoz/Models/DemoScript.h>
#include <TarvoZezuzoz/Models/Ids.h>
