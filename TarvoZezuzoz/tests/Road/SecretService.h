#pragma once

// GLib ends the whole program (SIGTERM) once the session bus of a connection it shares goes away, and
// an app made in the test holds one to its desktop's bus for the secret service. Letting the service
// go with the app, before the bus ends, keeps the program running, and the next app connects afresh
// to the bus its environment names.
void letTheSecretServiceGo();
