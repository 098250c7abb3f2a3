// Checks the layers of a source tree (default: src/ beside this tool's folder's parent);
// prints each violation and exits 1 when there is one.
#include <cstdio>

#include "layer_rules.h"

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : "src";
  if (!std::filesystem::is_directory(root)) {
    std::fprintf(stderr, "check_layers: %s is no folder\n", root.c_str());
    return 2;
  }
  const auto found = layer_check::CheckLayers(root);
  for (const auto& v : found) std::printf("%s: %s\n", v.file.c_str(), v.message.c_str());
  return found.empty() ? 0 : 1;
}
