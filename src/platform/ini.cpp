// INI documents: the model, putting and getting items, and the written text.
#include "platform/ini.h"

#include <cstdio>

#include "platform/ini_document.h"
#include "platform/ini_text.h"

using ini_text::FoldName;

namespace {

// Longer written values go out in pieces of this many characters.
constexpr size_t kPieceLength = 80;

// Either character counts, because the reader ends a line at a lone CR or a lone LF as well as at
// the pair.
bool HasLineEnd(const std::string& s) { return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos; }

bool IsWritableSectionName(const std::string& name) { return !HasLineEnd(name); }

// A key must read back as itself: the reader would take "=" as the separator, ";" and "["
// as other kinds of line, and " Line<number>" as a piece of a longer value.
bool IsWritableKey(const std::string& key) {
  // The reader drops blanks around a key, so the first character is judged after trimming: " ;a"
  // would come back as a comment line.
  const std::string_view trimmed = ini_text::Trim(key);
  std::string_view base;
  int number = 0;
  return !trimmed.empty() && !HasLineEnd(key) && key.find('=') == std::string::npos && trimmed.front() != ';' &&
         trimmed.front() != '[' && !ini_text::SplitPieceKey(trimmed, &base, &number);
}

// Every Ini_Put function ends here. Names are checked before the document is touched, so a refused
// call leaves no empty section behind. An item that exists is overwritten in place and keeps its
// position and the spelling of its key.
int Put(IniText ini, const std::string& section, const std::string& key, std::string value, bool quoted) {
  if (!ini || !IsWritableSectionName(section) || !IsWritableKey(key)) return kIniBadArgument;
  IniSection* s = ini->FindOrAdd(section);
  IniItem* item = s->Find(key);
  // Cannot give nullptr here: Find has just missed the same folded key.
  if (!item) item = s->AddIfNew(key);
  item->value = std::move(value);
  item->quoted = quoted;
  return 0;
}

// The stored value of section/key, or nullptr.
const std::string* Lookup(IniText ini, const std::string& section, const std::string& key) {
  // Find, not FindOrAdd, so that asking for a value never creates a section. The pointer returned
  // below points into the section's items and holds only until the document changes.
  IniSection* s = ini->Find(section);
  if (!s) return nullptr;
  const IniItem* item = s->Find(key);
  return item ? &item->value : nullptr;
}

// Parses into a local first, so *value keeps the caller's default when the key is missing or its
// text is unreadable; both cases give 0.
template <typename T, typename Parse>
int GetNumber(IniText ini, const std::string& section, const std::string& key, T* value, Parse parse) {
  if (!ini || !value) return kIniBadArgument;
  const std::string* stored = Lookup(ini, section, key);
  T parsed{};
  if (!stored || !parse(*stored, &parsed)) return 0;
  *value = parsed;
  return 1;
}

// An unquoted piece that the reader would trim or strip of quotes goes out quoted (only
// values read from hand-edited files can be like that).
bool NeedsQuotes(std::string_view piece) {
  // An empty value needs no quotes: "key = " reads back as empty.
  if (piece.empty()) return false;
  if (ini_text::IsBlank(piece.front()) || ini_text::IsBlank(piece.back())) return true;
  // The length test keeps a lone quote character out: it is first and last at once, but the reader
  // strips only pairs.
  return piece.size() >= 2 && piece.front() == '"' && piece.back() == '"';
}

// The value is already in its stored form, so nothing is escaped here; escaping again would double
// the backslashes.
void AppendLine(std::string* text, const std::string& key, std::string_view value, bool quoted) {
  *text += key;
  *text += " = ";
  if (quoted || NeedsQuotes(value)) {
    *text += '"';
    *text += value;
    *text += '"';
  } else {
    *text += value;
  }
  *text += "\r\n";
}

}  // namespace

IniItem* IniSection::Find(const std::string& key) {
  // Folded in the same way as in AddIfNew, so "Gain" and " gain" are one key.
  const auto it = index.find(FoldName(key));
  return it == index.end() ? nullptr : &items[it->second];
}

IniItem* IniSection::AddIfNew(const std::string& key) {
  // emplace changes nothing when the key exists. Otherwise it records the position that the
  // push_back below fills, so the two steps must stay together and in this order. Positions are
  // stored because growth of the vector moves the items.
  if (!index.emplace(FoldName(key), items.size()).second) return nullptr;
  items.push_back(IniItem{key, {}, false});
  return &items.back();
}

IniSection* IniDocument::Find(const std::string& name) {
  const auto it = index.find(FoldName(name));
  return it == index.end() ? nullptr : &sections[it->second];
}

IniSection* IniDocument::FindOrAdd(const std::string& name, bool* created) {
  // One lookup serves both cases: a known name gives its old position, a new one the position
  // about to be filled. The pointer returned may go stale when another section is added.
  const auto [it, isNew] = index.emplace(FoldName(name), sections.size());
  if (created) *created = isNew;
  if (isNew) sections.push_back(IniSection{name, {}, {}});
  return &sections[it->second];
}

// The caller owns the document and ends it with Ini_Dispose.
IniText Ini_New(int /*automaticSorting*/) { return new IniDocument; }

void Ini_Dispose(IniText ini) { delete ini; }

int Ini_PutInt(IniText ini, const std::string& section, const std::string& key, long value) {
  return Put(ini, section, key, ini_text::FormatInt(value), false);
}

int Ini_PutUInt(IniText ini, const std::string& section, const std::string& key, unsigned long value) {
  return Put(ini, section, key, ini_text::FormatUInt(value), false);
}

int Ini_PutDouble(IniText ini, const std::string& section, const std::string& key, double value) {
  return Put(ini, section, key, ini_text::FormatReal(value), false);
}

// Escaping turns line ends into \r and \n, so the text stays on its line, and the quotes keep
// leading and trailing blanks from being trimmed by the reader.
int Ini_PutString(IniText ini, const std::string& section, const std::string& key, const std::string& value) {
  return Put(ini, section, key, ini_text::Escape(value), true);
}

int Ini_SectionExists(IniText ini, const std::string& section) { return ini && ini->Find(section) ? 1 : 0; }

// A number stored from a long outside the int range gives 0 here, not a cut value.
int Ini_GetInt(IniText ini, const std::string& section, const std::string& key, int* value) {
  return GetNumber(ini, section, key, value, ini_text::ParseInt);
}

int Ini_GetUInt(IniText ini, const std::string& section, const std::string& key, unsigned* value) {
  return GetNumber(ini, section, key, value, ini_text::ParseUInt);
}

int Ini_GetDouble(IniText ini, const std::string& section, const std::string& key, double* value) {
  return GetNumber(ini, section, key, value, ini_text::ParseReal);
}

int Ini_GetStringIntoBuffer(IniText ini, const std::string& section, const std::string& key, std::string* value,
                            int bufferSize) {
  if (!ini || !value || bufferSize < 1) return kIniBadArgument;
  const std::string* stored = Lookup(ini, section, key);
  if (!stored) return 0;
  // Unescaped before the cut, so that an escape counts as the one character it stands for and is
  // never split. A bufferSize of 10 leaves at most 9 characters, and 1 leaves an empty string.
  std::string text = ini_text::Unescape(*stored);
  if (text.size() > size_t(bufferSize - 1)) text.resize(size_t(bufferSize - 1));
  *value = std::move(text);
  return 1;
}

std::string Ini_ToText(IniText ini) {
  std::string text;
  if (!ini) return text;
  for (const IniSection& section : ini->sections) {
    text += '[';
    text += section.name;
    text += "]\r\n";
    for (const IniItem& item : section.items) {
      const std::string_view value = item.value;
      if (value.size() <= kPieceLength) {
        AppendLine(&text, item.key, value, item.quoted);
        continue;
      }
      // A stored value of 200 characters gives Line0001 and Line0002 with 80 each and Line0003
      // with 40. A cut may fall inside an escape; that does no harm, since the reader joins the
      // pieces before anything is unescaped.
      for (size_t start = 0, piece = 1; start < value.size(); start += kPieceLength, ++piece) {
        char pieceKey[32];
        // The blank before "Line" belongs to the mark that SplitPieceKey looks for. Four digits
        // are a minimum: piece 10000 is written with five.
        std::snprintf(pieceKey, sizeof pieceKey, "%s%04zu", " Line", piece);
        AppendLine(&text, item.key + pieceKey, value.substr(start, kPieceLength), item.quoted);
      }
    }
    text += "\r\n";
  }
  return text;
}
