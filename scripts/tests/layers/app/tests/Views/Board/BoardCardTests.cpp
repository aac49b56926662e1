#include <TarvoZezuzoz/Models/BoardCardRules.h>
#include <TarvoZezuzoz/Models/Ids.h>
