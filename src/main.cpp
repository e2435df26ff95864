/*
 * Passes the arguments to tarvioMain and returns its exit code.
 */
#include "app/app_main.h"

int main(int argc, char* argv[]) {
    return tarvioMain(argc, argv);
}
