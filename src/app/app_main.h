#pragma once

// The kiosk's start-up: window, local database, module tree and root view.
int tarvioMain(int argc, char* argv[]);
