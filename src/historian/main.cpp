// vemo-historian: stores the stations' values in the plant's database, as they come from
// the broker or from recorded data files.
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "historian/file_import.h"
#include "historian/historian_settings.h"
#include "historian/listener.h"
#include "historian/schema.h"

namespace {

const char kUsage[] =
    "Usage: vemo-historian [--config FILE]\n"
    "       vemo-historian [--config FILE] [--station NAME] [--skip-damaged] --import FILE...\n"
    "       vemo-historian [--config FILE] --migrate\n"
    "Stores the stations' values in the plant's database, each value once: as the broker\n"
    "brings them (until ended by SIGTERM or SIGINT), or from recorded data files.\n"
    "  --config FILE    settings file (default /etc/vemo-monitoring/historian.conf)\n"
    "  --station NAME   the station the files come from (default: this host's name)\n"
    "  --skip-damaged   store a file's readable lines even if others cannot be read\n"
    "  --import FILE... the data files to store\n"
    "  --migrate        make or bring up to date the database's tables, and end\n";

// Gives back 1 so that main can report and end in one return; the import loop ignores that value
// and counts its failures itself.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vemo-historian: %s\n", message.c_str());
  return 1;
}

// A signal handler may write a volatile sig_atomic_t; Listen gets its address and so sees what
// Stop sets.
volatile std::sig_atomic_t stopped = 0;
void Stop(int) { stopped = 1; }

// One byte less than the buffer is offered, so the last byte stays zero and a name cut short still
// ends. A failure or an empty name gives "localhost", so the default station is not empty.
std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vemo::historian;
  std::string config = kDefaultSettingsFile;
  ImportOptions options;
  // Set before the arguments are read, so that --station replaces it.
  options.station = HostName();
  std::vector<std::string> files;
  bool importing = false, migrating = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but stands last matches no branch of its own and ends in the
    // final else, with exit code 2.
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("vemo-historian %s\n", VEMO_VERSION);
      return 0;
    } else if (a == "--config" && hasValue) {
      config = argv[++i];
    } else if (a == "--station" && hasValue) {
      options.station = argv[++i];
    } else if (a == "--skip-damaged") {
      options.skipDamagedLines = true;
    } else if (a == "--migrate") {
      migrating = true;
    } else if (a == "--import") {
      // Bare names count as files only from here on, and options may still stand between them:
      // "--import a --station s b" gives the files a and b. A name that begins with "--" is not
      // taken as a file.
      importing = true;
    } else if (importing && a.rfind("--", 0) != 0) {
      files.push_back(a);
    } else {
      std::fprintf(stderr, "vemo-historian: %s: unknown option or a value missing\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if ((importing && migrating) || (importing && files.empty()) || options.station.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  HistorianSettings settings;
  if (const std::string why = ReadHistorianSettings(config, &settings); !why.empty()) return Fail(why);
  if (!importing && !migrating) {
    struct sigaction action {};
    action.sa_handler = Stop;  // no SA_RESTART: a wait ends at once
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    return Listen(settings, &stopped);
  }
  ValueStore store;
  // For --migrate this Open and the line printed after it are all that is done.
  if (const std::string why = store.Open(settings.database); !why.empty()) return Fail(why);
  if (migrating) {
    std::printf("the database's tables are of version %d\n", LatestSchemaVersion());
    return 0;
  }

  BatchCount total;
  int failed = 0;
  // One file's error does not stop the rest, and its counts are still added to the total. With 3
  // files and 1 failing, the summary ends in "; 1 of 3 files not stored" and the exit code is 1; a
  // warning alone leaves it 0.
  for (const std::string& file : files) {
    const ImportResult r = ImportFile(store, file, options);
    if (!r.warning.empty()) std::fprintf(stderr, "vemo-historian: %s: %s\n", file.c_str(), r.warning.c_str());
    if (!r.error.empty()) {
      Fail(file + ": " + r.error);
      ++failed;
    }
    total.stored += r.count.stored;
    total.duplicates += r.count.duplicates;
  }
  std::printf("%lld values stored, %lld already there", total.stored, total.duplicates);
  if (failed) std::printf("; %d of %zu files not stored", failed, files.size());
  std::printf("\n");
  return failed ? 1 : 0;
}
