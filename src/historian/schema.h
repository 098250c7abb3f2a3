// The historian's tables, made and brought up to date by the historian itself: ordered
// steps, each run in a transaction of its own and counted in schema_version.
#pragma once

#include <string>

#include "historian/pg_connection.h"

namespace vemo::historian {

// The version the steps of this program lead to.
int LatestSchemaVersion();
// Runs the steps the database has not had; *version (when given) gets the version reached.
// "" or why not; a database newer than this program is refused and left as it is.
std::string MigrateSchema(PgConnection& db, int* version = nullptr);

}  // namespace vemo::historian
