#pragma once

// The kiosk's start-up: window, local database, the kiosk's objects and root view.
int tarvioMain(int argc, char* argv[]);
