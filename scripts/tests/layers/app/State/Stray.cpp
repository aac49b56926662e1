#include <TarvoZezuzoz/State/Composer.h>
