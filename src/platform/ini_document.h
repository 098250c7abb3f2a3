// The model behind IniText, shared by the parts of the INI module. Sections and items
// keep insertion order; an index by folded name finds the first occurrence quickly (a
// file near the size cap may hold a million keys).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct IniItem {
  std::string key;    // as put or as read
  std::string value;  // the stored form: escaped for text, without the enclosing quotes
  bool quoted = false;
};

struct IniSection {
  std::string name;
  std::vector<IniItem> items;
  std::unordered_map<std::string, size_t> index;  // folded key -> first item

  IniItem* Find(const std::string& key);
  // The new item, or nullptr when the key is present already.
  IniItem* AddIfNew(const std::string& key);
};

struct IniDocument {
  std::vector<IniSection> sections;
  std::unordered_map<std::string, size_t> index;  // folded name -> first section

  IniSection* Find(const std::string& name);
  // The section of that name, created at the end when missing; *created tells which.
  IniSection* FindOrAdd(const std::string& name, bool* created = nullptr);
};
