/*
 * Builds an include graph with the names each file uses. ReadTree walks the root and passes each
 * file's text through CodeOf, which blanks comments and literals, then reads the result line by
 * line. A line that ParseInclude accepts becomes an Include, which Resolve ties to a file under
 * the root unless it names a macro; other lines yield identifiers. Line numbers hold because
 * CodeOf puts back each line break it swallows.
 */
#include "include_graph.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace layer_check {

namespace {

bool IsSourceFile(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h",   ".hh",  ".hpp", ".hxx", ".inc",
                                                    ".ipp", ".cpp", ".cc",  ".cxx", ".c"};
  return kExtensions.count(p.extension().string()) > 0;
}

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A path under root, relative to it; empty when it lies outside.
std::string UnderRoot(const fs::path& root, const fs::path& file) {
  // The comparison is purely textual, so both paths must already be canonical. With root /a/src,
  // /a/lib/x.h gives ../lib/x.h, whose first component marks it as outside.
  const fs::path rel = file.lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return {};
  return rel.generic_string();
}

void Resolve(const fs::path& root, const fs::path& includer, Include& inc) {
  std::vector<fs::path> candidates;
  // Order decides: the first candidate that exists wins, even outside the root. If none exists,
  // target stays empty and outside stays false, which is how a system header is told from an
  // outside file.
  if (!inc.angle) candidates.push_back(includer.parent_path() / inc.spelled);
  candidates.push_back(root / inc.spelled);
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(c, ec)) continue;
    const fs::path real = fs::weakly_canonical(c, ec);
    inc.target = UnderRoot(root, real);
    inc.outside = inc.target.empty();
    return;
  }
}

// The directive of one line of code, if it is an include.
bool ParseInclude(const std::string& line, Include& inc) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipBlanks();
  if (i >= line.size() || line[i] != '#') return false;
  ++i;
  skipBlanks();
  std::size_t word = i;
  while (i < line.size() && IsIdentifierChar(line[i])) ++i;
  // The whole word is compared, so `#included` is not taken for an include.
  const std::string directive = line.substr(word, i - word);
  if (directive != "include" && directive != "include_next" && directive != "import") return false;
  skipBlanks();
  if (i < line.size() && (line[i] == '"' || line[i] == '<')) {
    const char close = line[i] == '"' ? '"' : '>';
    inc.angle = close == '>';
    const std::size_t end = line.find(close, i + 1);
    // For `#include "a.h"` i is 9 and end is 13, so 3 characters are taken. Without a closing mark
    // the rest of the line is the name.
    inc.spelled = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
  } else {
    inc.computed = true;
    inc.spelled = line.substr(i);
  }
  return true;
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string CodeOf(const std::string& text) {
  // A continued line is one line; the breaks it swallowed follow it, so that the lines
  // after it keep their numbers.
  std::string joined;
  joined.reserve(text.size());
  int swallowed = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      ++swallowed;
      continue;
    }
    joined += text[i];
    if (text[i] == '\n') {
      joined.append(std::size_t(swallowed), '\n');
      swallowed = 0;
    }
  }
  // The copy keeps the length of joined, so one index serves both: state is read from joined and
  // blanks are written to code.
  std::string code = joined;
  enum { Code, Line, Block, Quote } state = Code;
  char quote = 0;
  bool includeLine = false;  // inside `#include "..."`: the quotes are the name, not a literal
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char c = joined[i];
    const char next = i + 1 < joined.size() ? joined[i + 1] : '\0';
    // Handled before the switch so that no state blanks a line break; only a line comment ends
    // here.
    if (c == '\n') {
      includeLine = false;
      if (state == Line) state = Code;
      continue;
    }
    switch (state) {
      case Code:
        if (c == '#') {
          std::size_t j = i + 1;
          while (j < joined.size() && (joined[j] == ' ' || joined[j] == '\t')) ++j;
          includeLine = joined.compare(j, 7, "include") == 0 || joined.compare(j, 6, "import") == 0;
        } else if (c == '/' && next == '/') {
          state = Line;
          code[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = Block;
          code[i] = code[i + 1] = ' ';
          ++i;
        } else if ((c == '"' || c == '\'') && !includeLine) {
          // A digit separator (1'000) is no literal.
          if (c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(joined[i - 1]))) break;
          state = Quote;
          quote = c;
        }
        break;
      case Line: code[i] = ' '; break;
      case Block:
        code[i] = ' ';
        if (c == '*' && next == '/') {
          code[i + 1] = ' ';
          ++i;
          state = Code;
        }
        break;
      case Quote:
        // An escaped character is blanked with its backslash, so `\"` does not end the literal.
        if (c == '\\') {
          code[i] = ' ';
          if (next != '\n' && i + 1 < joined.size()) code[++i] = ' ';
        } else if (c == quote) {
          state = Code;
        } else {
          code[i] = ' ';
        }
        break;
    }
  }
  return code;
}

SourceTree ReadTree(const fs::path& rootIn) {
  const fs::path root = fs::weakly_canonical(rootIn);
  SourceTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
    const fs::path file = entry.path();
    // Creates the entry even when the file turns out to have no includes or identifiers.
    SourceFile& sf = tree[UnderRoot(root, file)];
    std::istringstream lines(CodeOf(ReadText(file)));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      Include inc;
      inc.line = n;
      if (ParseInclude(line, inc)) {
        if (!inc.computed) Resolve(root, file, inc);
        sf.includes.push_back(inc);
        // Words in an include's path are not counted as identifiers.
        continue;
      }
      for (std::size_t i = 0; i < line.size();) {
        if (!IsIdentifierChar(line[i]) || std::isdigit(static_cast<unsigned char>(line[i]))) {
          // Skip a number whole, so its letters (0x1F, 2u) are no identifier.
          if (std::isdigit(static_cast<unsigned char>(line[i])))
            while (i < line.size() && IsIdentifierChar(line[i])) ++i;
          else
            ++i;
          continue;
        }
        const std::size_t start = i;
        while (i < line.size() && IsIdentifierChar(line[i])) ++i;
        sf.identifiers.insert(line.substr(start, i - start));
      }
    }
  }
  return tree;
}

}  // namespace layer_check
