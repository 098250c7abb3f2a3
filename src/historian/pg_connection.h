// One connection to the historian's database (libpq): statements, results and their errors
// as text. Nothing here logs: a caller that shows the connection names it with
// ShownConnection(), which leaves the password out.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace vemo::historian {

struct ResultFreer {
  void operator()(PGresult* r) const;
};
using Result = std::unique_ptr<PGresult, ResultFreer>;

// The connection string with every setting but the password, for messages.
std::string ShownConnection(const std::string& conninfo);
// Whether the connection string holds a password (key=value or URI form).
bool HoldsPassword(const std::string& conninfo);

class PgConnection {
 public:
  PgConnection() = default;
  PgConnection(PgConnection&&) = default;
  PgConnection& operator=(PgConnection&&) = default;

  // "" when connected, else why not (the connection named without its password).
  std::string Open(const std::string& conninfo);
  bool open() const { return conn_ != nullptr; }
  PGconn* get() const { return conn_.get(); }

  // Runs SQL that returns no rows or rows of text; "" or the server's reason.
  std::string Exec(const std::string& sql);
  // The same with text parameters $1, $2 …; the result goes to *out when given.
  std::string Exec(const std::string& sql, const std::vector<std::string>& params, Result* out = nullptr);
  // Sends `data` as the whole input of a COPY … FROM STDIN statement; "" or the reason.
  std::string CopyIn(const std::string& sql, const std::string& data);
  // The rows a finished INSERT … reported.
  static long long Rows(const Result& r);

 private:
  struct Closer {
    void operator()(PGconn* c) const;
  };
  std::unique_ptr<PGconn, Closer> conn_;
};

// Ends a transaction that was not committed with ROLLBACK.
class Transaction {
 public:
  explicit Transaction(PgConnection& db) : db_(db) {}
  ~Transaction();
  std::string Begin() { return db_.Exec("BEGIN"); }
  std::string Commit();

 private:
  PgConnection& db_;
  bool done_ = false;
};

}  // namespace vemo::historian
