// Files in the program's directory and elsewhere.
#pragma once

#include <string>
#include <vector>

// The program's directory: the station folder (platform/station.h) unless set, as tests
// do; a set folder also serves the panel bundles and logos.
std::string GetProjectDir();
void SetProjectDir(const std::string& dir);
// The system's reason for an error number, in English whatever the locale, as the
// program's own messages are: "Permission denied".
std::string SystemErrorText(int error);
// Joins a folder and a file name with the platform's separator.
std::string MakePathname(const std::string& dir, const std::string& name);

// 1 and the size when the file exists, 0 when not.
int GetFileInfo(const std::string& path, long* size);
// True when the path names an existing folder.
bool DirectoryExists(const std::string& path);
// Makes the folder and the missing ones above it; 0, or -1 when it is not there afterwards.
int MakeDirectories(const std::string& path);

enum { VAL_READ_ONLY = 1, VAL_WRITE_ONLY = 2, VAL_READ_WRITE = 3 };
enum { VAL_TRUNCATE = 1, VAL_APPEND = 2 };
enum { VAL_BINARY = 0, VAL_ASCII = 1 };
// A handle >= 0, or -1. Only regular files are opened (a new one is created for writing),
// and opening never waits: a FIFO or a device is refused at once.
int OpenFile(const std::string& path, int mode, int action, int type);

// Why a file was not read.
enum { kFileCannotOpen = -1, kFileNotRegular = -2, kFileTooLarge = -3, kFileReadError = -4 };
// The whole content of a regular file of at most maxBytes, read without ever blocking:
// 0, or one of the codes above. A file above the cap is not read at all.
int ReadRegularFile(const std::string& path, long maxBytes, std::string* bytes);
int CloseFile(int handle);
// Reads one line, keeps at most maxChars characters and skips the rest of the line.
// Returns the characters kept, -2 at end of file, -1 on error.
int ReadLine(int handle, std::string* line, int maxChars);
// Writes count bytes and a line end. Returns the bytes written or -1.
int WriteLine(int handle, const std::string& bytes);
int WriteFile(int handle, const std::string& bytes);
int DeleteFile(const std::string& path);
// Cuts a regular file to `size` bytes (never lengthens it); 0 or -1.
int TruncateFile(const std::string& path, long size);

// Number arrays as text: values separated by blanks, tabs, commas or line ends; a UTF-8
// byte-order mark at the start is skipped, and whatever follows the wanted count is not
// looked at. Returns the count read (less than wanted when the file ends early or a field
// is not a number, which sets *bad), or a code of ReadRegularFile when the file cannot be
// read. maxBytes bounds the file. A file that earlier builds wrote under a comma locale
// ("  92,5\t  87,0") is read with the comma as the decimal separator, and *decimalCommas
// tells so: it has no point, every field is digits, a comma and digits, and exactly the
// wanted count of them (read with commas as separators it would give twice as many).
constexpr long kArrayFileMaxBytes = 1 << 20;
int FileToArray(const std::string& path, std::vector<double>* values, int wanted, bool* bad,
                long maxBytes = kArrayFileMaxBytes, bool* decimalCommas = nullptr);
// Writes the values in one group, fieldWidth wide, `perLine` to a line; 0 or -1.
int ArrayToFile(const std::string& path, const std::vector<double>& values, int fieldWidth, int decimals, int perLine);
