// INI documents: the configuration file text, written byte for byte and read tolerantly.
#pragma once
#include <string>
struct IniDocument;
using IniText = IniDocument*;
IniText Ini_New(int automaticSorting);  // sorting is never used: keep insertion order
void Ini_Dispose(IniText ini);
// 0 on success; negative: kIniCannotOpen (-1: missing, not a regular file, unreadable),
// kIniTooLarge (-2: above the cap, 4 MiB), kIniCannotWrite (-3).
// kIniBadArgument (-4): no document, no result pointer, a buffer size below 1, or a name
// that cannot be written so that it reads back as itself.
enum { kIniCannotOpen = -1, kIniTooLarge = -2, kIniCannotWrite = -3, kIniBadArgument = -4 };
// The largest file Ini_ReadFromFile accepts.
constexpr long kIniMaxFileSize = 4L * 1024 * 1024;
// A failed read leaves the document as it was. Sections and keys already present win over
// those read (the first occurrence counts).
int Ini_ReadFromFile(IniText ini, const std::string& path);
// Parses text as Ini_ReadFromFile parses a file's contents (no size cap).
int Ini_ReadFromText(IniText ini, const std::string& text);
// Writes a temporary file next to the target, then renames it over the target; on failure
// the target keeps its old contents.
int Ini_WriteToFile(IniText ini, const std::string& path);
// The same for a document that holds a secret: the file is 0600 from its creation.
int Ini_WritePrivateFile(IniText ini, const std::string& path);
// Names: a section name without line ends; a key without line ends or "=", not empty, not
// starting with ";" or "[" and not ending in " Line<number>" (the piece keys of long values).
int Ini_PutInt(IniText ini, const std::string& section, const std::string& key, long value);
int Ini_PutUInt(IniText ini, const std::string& section, const std::string& key, unsigned long value);
int Ini_PutDouble(IniText ini, const std::string& section, const std::string& key, double value);
int Ini_PutString(IniText ini, const std::string& section, const std::string& key, const std::string& value);
// Getters: 1 found and readable, 0 missing (or, for numbers, empty/unparsable), negative on error.
// *value is changed only when the result is 1.
int Ini_GetInt(IniText ini, const std::string& section, const std::string& key, int* value);
int Ini_GetUInt(IniText ini, const std::string& section, const std::string& key, unsigned* value);
int Ini_GetDouble(IniText ini, const std::string& section, const std::string& key, double* value);
// Unescaped text, cut to bufferSize - 1 characters (a field's longest text + 1 is the buffer size).
int Ini_GetStringIntoBuffer(IniText ini, const std::string& section, const std::string& key, std::string* value,
                            int bufferSize);
// 1 when the document holds a section of that name (case folded as keys are), else 0.
int Ini_SectionExists(IniText ini, const std::string& section);
// The document's text as the writer would put it in a file (used by tests and the report).
std::string Ini_ToText(IniText ini);
