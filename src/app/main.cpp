/*
 * Passes the command line to WinMain and returns its result.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return vemo::WinMain(argc, argv); }
