#include <TarvoZezuzoz/Models/Machines/X.h>
#include <TarvoZezuzoz/State/S.h>
