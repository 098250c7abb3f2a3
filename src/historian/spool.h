// The historian's spool: values that the broker has been told are safe, kept in a file of
// their own until the database has committed them. Appended in batches, each with one
// write and one fdatasync; emptied (truncated and synced) once the database has them.
// Lines end with \n; a last line without one was cut by a crash before it was synced,
// so it was never acknowledged and the broker sends it again: it is left out.
#pragma once

#include <string>
#include <vector>

namespace vemo::historian {

class Spool {
 public:
  ~Spool();
  // Opens (or makes) the file; "" or why not.
  std::string Open(const std::string& path);
  // Appends the lines (each ending with \n) and syncs them to the disk; "" or why not.
  std::string Append(const std::string& lines);
  // Every whole line in the file, in order.
  std::string ReadAll(std::vector<std::string>* lines) const;
  // Empties the file and syncs that; "" or why not.
  std::string Clear();
  bool empty() const { return size_ == 0; }
  long long size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  long long size_ = 0;
  std::string path_;
};

}  // namespace vemo::historian
