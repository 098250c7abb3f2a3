// The #include graph of a source tree, resolved the way the compiler resolves it when the
// tree's root is the one include folder: a quoted name is looked for beside the including
// file, then under the root; an angle name under the root. A name found in neither is a
// system or toolkit header.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layer_check {

struct Include {
  std::string spelled;  // as written between the quotes or brackets; the macro's name if none
  int line = 0;
  bool angle = false;
  bool computed = false;  // `#include MACRO`: cannot be followed
  bool outside = false;   // names a file that exists outside the root
  std::string target;     // the file under the root, relative to it ("scope/exchanges.h"); empty if none
};

struct SourceFile {
  std::vector<Include> includes;
  std::set<std::string> identifiers;  // of the code, comments and literals left out
};

// Every C++ file under root (headers and sources), keyed by path relative to root.
using SourceTree = std::map<std::string, SourceFile>;
SourceTree ReadTree(const std::filesystem::path& root);

// One file's text as code: comments and string and character literals blanked (line
// breaks kept), backslash-newlines joined.
std::string CodeOf(const std::string& text);

}  // namespace layer_check
