// What the run-time leaves of the command line.
#pragma once

#include <string>
#include <vector>

// The command-line arguments the run-time did not take for itself (after argv[0]), once
// InitUserInterface has made the application object.
std::vector<std::string> UnusedCommandLineArguments();
