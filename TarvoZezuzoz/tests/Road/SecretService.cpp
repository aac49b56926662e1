// Compiled on its own, away from Qt's headers: GLib's name a member "signals", a keyword of Qt's.
#include "SecretService.h"

#include <libsecret/secret.h>

void letTheSecretServiceGo()
{
    secret_service_disconnect();
}
