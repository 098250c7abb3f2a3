/*
 * Reads the text once from left to right with a single position. Object reads the keys and hands
 * each value to Value, which calls Object again for a nested one. Errors travel up as strings,
 * empty for success, and the first one ends the reading. The typed getters then answer from the
 * map that Read filled.
 */
#include "historian/json_fields.h"

#include <charconv>

namespace vemo::historian {

namespace {
// Bounds the recursion between Object and Value: the outermost object has depth 0, so nine levels
// pass and a tenth is refused.
constexpr int kDeepest = 8;

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // fields is null for a nested object: its content is still checked, but not kept field by field.
  std::string Object(std::map<std::string, JsonField>* fields, int depth) {
    if (depth > kDeepest) return "objects nested too deep";
    Space();
    if (!Take('{')) return Where("an object ({)");
    Space();
    if (Take('}')) return "";
    for (;;) {
      Space();
      std::string key;
      if (std::string why = String(&key); !why.empty()) return why;
      Space();
      if (!Take(':')) return Where("a colon");
      Space();
      JsonField field;
      if (std::string why = Value(&field, depth); !why.empty()) return why;
      // A key that occurs twice keeps its last value.
      if (fields) (*fields)[key] = std::move(field);
      Space();
      // After a comma the loop wants another string, so {"a":1,} is refused.
      if (Take('}')) return "";
      if (!Take(',')) return Where("a comma or }");
    }
  }

  bool AtEnd() {
    Space();
    return at_ == s_.size();
  }

 private:
  std::string Value(JsonField* f, int depth) {
    if (at_ >= s_.size()) return Where("a value");
    const char c = s_[at_];
    if (c == '"') {
      f->kind = JsonField::Text;
      return String(&f->text);
    }
    if (c == '{') {
      // The nested text is kept as written, braces included, so that it can be given to another
      // Read.
      const std::size_t from = at_;
      if (std::string why = Object(nullptr, depth + 1); !why.empty()) return why;
      f->kind = JsonField::Object;
      f->text = std::string(s_.substr(from, at_ - from));
      return "";
    }
    for (const auto& [word, kind, value] :
         {std::tuple{"true", JsonField::Bool, true}, std::tuple{"false", JsonField::Bool, false},
          std::tuple{"null", JsonField::Null, false}}) {
      const std::string_view w(word);
      // Only the beginning is compared: in truex the word true is taken, and the x then fails in
      // Object as neither a comma nor }.
      if (s_.substr(at_, w.size()) == w) {
        at_ += w.size();
        f->kind = kind;
        f->boolean = value;
        return "";
      }
    }
    // from_chars takes no leading +, as JSON does not; it takes "inf" and "nan", JSON does not.
    if (c != '-' && (c < '0' || c > '9')) return Where("a value");
    const auto r = std::from_chars(s_.data() + at_, s_.data() + s_.size(), f->number);
    if (r.ec != std::errc()) return Where("a number");
    at_ = std::size_t(r.ptr - s_.data());
    f->kind = JsonField::Number;
    return "";
  }

  std::string String(std::string* out) {
    if (!Take('"')) return Where("a string");
    out->clear();
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return "";
      if (std::uint8_t(c) < 0x20) return Where("no control character in a string");
      if (c != '\\') {
        *out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unfinished string.
      if (at_ >= s_.size()) break;
      const char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': *out += e; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          // from_chars stops at the first character that is no hex digit, so the end pointer shows
          // whether all four were.
          if (at_ + 4 > s_.size() ||
              std::from_chars(s_.data() + at_, s_.data() + at_ + 4, cp, 16).ptr != s_.data() + at_ + 4)
            return Where("four hex digits after \\u");
          at_ += 4;
          // Surrogate pairs are not joined: the station writes \u only for control characters.
          if (cp < 0x80) {
            *out += char(cp);
          } else if (cp < 0x800) {
            *out += char(0xC0 | (cp >> 6));
            *out += char(0x80 | (cp & 0x3F));
          } else {
            *out += char(0xE0 | (cp >> 12));
            *out += char(0x80 | ((cp >> 6) & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: return Where("a known escape");
      }
    }
    return "the text ends inside a string";
  }

  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  // Moves on only when c is there, so a failed Take leaves at_ where Where should report it.
  bool Take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  std::string Where(const char* expected) const {
    return std::string("expected ") + expected + " at byte " + std::to_string(at_);
  }

  std::string_view s_;
  std::size_t at_ = 0;
};
}  // namespace

std::string JsonFields::Read(std::string_view json) {
  fields_.clear();
  Reader r(json);
  std::string why = r.Object(&fields_, 0);
  if (why.empty() && !r.AtEnd()) why = "text after the object";
  // Fields read before the error are dropped, so a failed Read leaves nothing to find.
  if (!why.empty()) fields_.clear();
  return why;
}

// The pointer is good until the next Read clears the map.
const JsonField* JsonFields::Find(const std::string& key) const {
  const auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &it->second;
}

// A missing key, a null and a value of another kind all give nullopt.
std::optional<double> JsonFields::Number(const std::string& key) const {
  const JsonField* f = Find(key);
  if (!f || f->kind != JsonField::Number) return std::nullopt;
  return f->number;
}

std::optional<std::string> JsonFields::Text(const std::string& key) const {
  const JsonField* f = Find(key);
  if (!f || f->kind != JsonField::Text) return std::nullopt;
  return f->text;
}

std::optional<bool> JsonFields::Bool(const std::string& key) const {
  const JsonField* f = Find(key);
  if (!f || f->kind != JsonField::Bool) return std::nullopt;
  return f->boolean;
}

}  // namespace vemo::historian
