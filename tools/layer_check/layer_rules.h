// The layers of src/: which folder may include which, hook headers between sibling
// subsystems, the toolkit only in the run-time layer and the viewer's window files, and
// each panel's handle only where its owner's code may be used.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layer_check {

struct Violation {
  std::string file;     // relative to the root
  std::string message;  // what is wrong, with the chain of includes that leads there
};

// Checks the tree under root (the src/ folder). Empty when the layers hold.
std::vector<Violation> CheckLayers(const std::filesystem::path& root);

}  // namespace layer_check
