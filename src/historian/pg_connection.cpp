/*
 * Wraps libpq so that a call gives "" on success or the reason as text, while owning pointers free
 * results and connections. Open has to succeed before statements are run; Exec and CopyIn then use
 * that one connection and wait for the server's answer. A Transaction works on the same connection
 * and rolls back at the end of its scope unless Commit was called.
 */
#include "historian/pg_connection.h"

#include <libpq-fe.h>

namespace vemo::historian {

namespace {
// The server's message without its final line end.
std::string Trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s.empty() ? "unknown reason" : s;
}

// The result can be null, for instance when memory ran out or the command could not be sent, and
// its message can be empty; both fall back to the connection's message.
std::string Failed(const PGresult* r, PGconn* c) {
  const char* m = r ? PQresultErrorMessage(r) : nullptr;
  return Trimmed(m && *m ? m : PQerrorMessage(c));
}

bool Succeeded(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

struct OptionsFreer {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
// Null when the string cannot be read; libpq's explanation is freed without being passed on.
std::unique_ptr<PQconninfoOption, OptionsFreer> Parsed(const std::string& conninfo) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, OptionsFreer> options(PQconninfoParse(conninfo.c_str(), &error));
  PQfreemem(error);
  return options;
}
}  // namespace

void ResultFreer::operator()(PGresult* r) const { PQclear(r); }
void PgConnection::Closer::operator()(PGconn* c) const { PQfinish(c); }

std::string ShownConnection(const std::string& conninfo) {
  const auto options = Parsed(conninfo);
  if (!options) return "(a connection string that cannot be read)";
  std::string shown;
  // libpq's list holds the options it knows, set or not, and ends with a null keyword; those
  // without a value are passed over.
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (!o->val || !*o->val || std::string(o->keyword) == "password") continue;
    if (!shown.empty()) shown += ' ';
    shown += std::string(o->keyword) + "=" + o->val;
  }
  return shown;
}

bool HoldsPassword(const std::string& conninfo) {
  const auto options = Parsed(conninfo);
  if (!options) return conninfo.find("password") != std::string::npos;  // be careful with what cannot be read
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) return true;
  return false;
}

std::string PgConnection::Open(const std::string& conninfo) {
  if (!Parsed(conninfo)) return "the database connection string cannot be read";
  conn_.reset(PQconnectdb(conninfo.c_str()));
  if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK) {
    // Times go in and out with their offset; the session's zone only decides how they are shown.
    const std::string why = Exec("SET TimeZone = 'UTC'; SET client_min_messages = warning");
    if (why.empty()) return "";
    conn_.reset();
    return why;
  }
  // The message belongs to the connection, so it is copied before the reset frees it.
  const std::string why = conn_ ? Trimmed(PQerrorMessage(conn_.get())) : "out of memory";
  conn_.reset();
  return "cannot reach the database (" + ShownConnection(conninfo) + "): " + why;
}

std::string PgConnection::Exec(const std::string& sql) { return Exec(sql, {}, nullptr); }

// Without parameters and without out, PQexec is used, which takes several statements in one
// string, as the two SETs in Open need; PQexecParams accepts only one. *out is written only on
// success.
std::string PgConnection::Exec(const std::string& sql, const std::vector<std::string>& params, Result* out) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  Result r(params.empty() && !out ? PQexec(conn_.get(), sql.c_str())
                                  : PQexecParams(conn_.get(), sql.c_str(), int(values.size()), nullptr, values.data(),
                                                 nullptr, nullptr, 0));
  if (!Succeeded(r.get())) return Failed(r.get(), conn_.get());
  if (out) *out = std::move(r);
  return "";
}

std::string PgConnection::CopyIn(const std::string& sql, const std::string& data) {
  Result start(PQexec(conn_.get(), sql.c_str()));
  if (PQresultStatus(start.get()) != PGRES_COPY_IN) return Failed(start.get(), conn_.get());
  std::string why;
  if (PQputCopyData(conn_.get(), data.data(), int(data.size())) != 1) why = Trimmed(PQerrorMessage(conn_.get()));
  // A reason passed here makes the server fail the COPY, so that a part of the data is not stored.
  // The results are then read until null, or the connection could not take the next command; the
  // first reason is the one returned.
  if (PQputCopyEnd(conn_.get(), why.empty() ? nullptr : why.c_str()) != 1 && why.empty())
    why = Trimmed(PQerrorMessage(conn_.get()));
  // The statement's own result, then the end of its results.
  for (Result r(PQgetResult(conn_.get())); r; r.reset(PQgetResult(conn_.get())))
    if (!Succeeded(r.get()) && why.empty()) why = Failed(r.get(), conn_.get());
  return why;
}

// A command tag "INSERT 0 3" gives 3; a command without a row count gives an empty text and so 0.
long long PgConnection::Rows(const Result& r) { return std::atoll(PQcmdTuples(r.get())); }

Transaction::~Transaction() {
  if (!done_ && db_.open()) db_.Exec("ROLLBACK");
}

std::string Transaction::Commit() {
  // Set before the statement runs, so that the destructor sends no ROLLBACK after a COMMIT that
  // failed.
  done_ = true;
  return db_.Exec("COMMIT");
}

}  // namespace vemo::historian
