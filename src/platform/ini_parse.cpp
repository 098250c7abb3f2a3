// Reading INI text: lines, section headers, key lines and the pieces of long values.
#include <algorithm>
#include <string_view>

#include "platform/ini.h"
#include "platform/ini_document.h"
#include "platform/ini_text.h"

using ini_text::Trim;

namespace {

constexpr size_t kMaxLineLength = 255;
constexpr size_t kNone = size_t(-1);

class Parser {
 public:
  explicit Parser(IniDocument* doc) : doc_(doc) {}

  void Line(std::string_view line) {
    while (!line.empty() && ini_text::IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || Trim(line).empty() || line.front() == ';') return;
    if (line.front() == '[') {
      Header(line);
      return;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty() || !section_) return;
    std::string_view value = Trim(line.substr(equals + 1));
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted) value = value.substr(1, value.size() - 2);
    KeyLine(key, value, quoted);
  }

 private:
  // "[name]" with nothing but blanks after the last "]"; anything else starting with "["
  // is not a header and is ignored.
  void Header(std::string_view line) {
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos || !Trim(line.substr(close + 1)).empty()) return;
    bool created = false;
    IniSection* s = doc_->FindOrAdd(std::string(Trim(line.substr(1, close - 1))), &created);
    // A section met again (in the file or already in the document) does not count.
    section_ = created ? s : nullptr;
    runActive_ = false;
  }

  // Keys ending in " Line<n>" carry the pieces of a long value: n = 1 starts the value,
  // directly following pieces of the same base key (any number) extend it.
  void KeyLine(std::string_view key, std::string_view value, bool quoted) {
    std::string_view base;
    int number = 0;
    if (ini_text::SplitPieceKey(key, &base, &number)) {
      if (number == 1) {
        runActive_ = true;
        runBase_ = ini_text::FoldName(base);
        runItem_ = Add(base, value, quoted);
        return;
      }
      if (runActive_ && ini_text::FoldName(base) == runBase_) {
        if (runItem_ != kNone) section_->items[runItem_].value += value;
        return;
      }
    }
    runActive_ = false;
    Add(key, value, quoted);
  }

  // The index of the new item, or kNone when the key was there before (first one counts).
  size_t Add(std::string_view key, std::string_view value, bool quoted) {
    IniItem* item = section_->AddIfNew(std::string(key));
    if (!item) return kNone;
    item->value = std::string(value);
    item->quoted = quoted;
    return section_->items.size() - 1;
  }

  IniDocument* doc_;
  IniSection* section_ = nullptr;  // where key lines go; nullptr: nowhere
  bool runActive_ = false;
  std::string runBase_;
  size_t runItem_ = kNone;
};

}  // namespace

int Ini_ReadFromText(IniText ini, const std::string& text) {
  if (!ini) return kIniBadArgument;
  Parser parser(ini);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    parser.Line(std::string_view(text).substr(pos, std::min(end - pos, kMaxLineLength)));
    // CR, LF, CR LF and LF CR each end one line.
    pos = end + 1;
    if (end < text.size() && pos < text.size() && (text[pos] == '\r' || text[pos] == '\n') && text[pos] != text[end])
      ++pos;
  }
  return 0;
}
