// Opening a sensor's values from the historian in the viewer (offscreen): a local cluster
// that this program starts is filled with one run of a triggered sensor, then the values of
// its time range are read (one binary COPY) and opened in a viewer window with its charts
// and statistics drawn. Prints the seconds of each (target: 1 s for 1000000 values).
// Arguments: values (default 1000000).

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "historian/test_cluster.h"
#include "historian/value_query.h"
#include "historian/value_store.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

using namespace vemo;

namespace {
constexpr std::int64_t kStartUs = 1772344800LL * 1000000;  // 2026-03-01 06:00 UTC

// A value at 200 values/s with GF, PP, NORM, INT and TEMP, as the station publishes them.
historian::StoredValue ValueOf(const historian::RunIds& run, long seq) {
  historian::StoredValue v;
  v.runId = run.run;
  v.sensorId = run.sensor;
  v.seq = seq;
  v.timeUs = kStartUs + seq * 5000;
  v.channel[int(datafile::Column::Gf)] = 85.0 + double(seq % 97) * 0.1;
  v.channel[int(datafile::Column::Pp)] = 1.0 + double(seq % 13) * 0.1;
  v.channel[int(datafile::Column::Norm)] = double(1000 + seq % 500);
  v.channel[int(datafile::Column::Int)] = double(2000 + seq % 300);
  v.channel[int(datafile::Column::Temp)] = 301;
  v.lowerLimit = 87.5;
  v.upperLimit = 92.5;
  v.inTolerance = seq % 10 != 0;
  v.rule = 0;
  return v;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long total = argc > 1 ? std::atol(argv[1]) : 1000000;
  TestCluster cluster;
  if (const std::string why = cluster.Start(); !why.empty()) return Fail("no cluster: " + why);
  if (const std::string why = cluster.CreateDatabase("bench"); !why.empty()) return Fail(why);
  const std::string conninfo = cluster.Conninfo("bench");
  historian::ValueStore store;
  if (const std::string why = store.Open(conninfo); !why.empty()) return Fail(why);
  historian::RunIds run;
  if (const std::string why = store.FindRun({"line-1", 1, "Line 1", kStartUs}, {}, &run); !why.empty())
    return Fail(why);
  QElapsedTimer clock;
  clock.start();
  std::vector<historian::StoredValue> values;
  historian::BatchCount count;
  for (long from = 0; from < total; from += 20000) {
    values.clear();
    for (long s = from; s < std::min(total, from + 20000); ++s) values.push_back(ValueOf(run, s));
    if (const std::string why = store.MakePartitions(values); !why.empty()) return Fail(why);
    if (const std::string why = store.WriteBatch(values, &count); !why.empty()) return Fail(why);
  }
  if (const std::string why = store.db().Exec("VACUUM ANALYZE sensor_values"); !why.empty()) return Fail(why);
  std::printf("stored %lld values in %.2f s\n", count.stored, double(clock.elapsed()) / 1000.0);

  const std::int64_t endUs = kStartUs + std::int64_t(total) * 5000;
  for (int round = 1; round <= 2; ++round) {  // the second with the server's cache warm
    historian::ValueQuery query;
    clock.restart();
    std::vector<historian::RunValues> runs;
    if (const std::string why = query.Open(conninfo); !why.empty()) return Fail(why);
    if (const std::string why = query.ReadRange(run.sensor, kStartUs, endUs, &runs); !why.empty()) return Fail(why);
    const double read = double(clock.nsecsElapsed()) / 1e9;
    const std::size_t n = runs.empty() ? 0 : runs[0].recording.size();

    clock.restart();
    viewer::HistorianRequest request;
    request.conninfo = conninfo;
    request.sensors = {run.sensor};
    request.fromUs = kStartUs;
    request.toUs = endUs;
    viewer::ViewerWindow* window = viewer::OpenHistorianViewer(request);
    if (!window) return Fail("no window");
    window->RedrawNow();
    QApplication::processEvents();
    const double opened = double(clock.nsecsElapsed()) / 1e9;
    std::printf("round %d: read %zu values in %.3f s; opened and drawn in a viewer window in %.3f s\n", round, n, read,
                opened);
    delete window;
  }
  return 0;
}
