// Opening a recorded file of 5 million lines in the viewer (offscreen) with its control
// chart open: how long reading, the whole-file statistics, the first drawing and the
// control chart (limits, rules, charts and breach list) take (target: 2 s in all), the longest stretch between two
// progress calls (the event loop runs only there), and the process's peak memory.
// Arguments: number of lines (default 5000000) and the file to write and read
// (default: a temporary file, removed afterwards).

#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/control_chart_view.h"
#include "viewer/file_limits.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"
#include "viewer/viewer_window.h"

using namespace vemo::viewer;

namespace {
double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// As the demo records: GF, PP and VECTOR; here 20 lines a second with a pause every
// 100000 lines, so the file also has gaps.
bool WriteFile(const std::string& path, long lines) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fputs(
      "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nParameter 6:\tSet value = 85\r\n"
      "Parameter 7:\tTolerance = 5\r\nDate\tTime\tGF\tPP\tVECTOR\t\r\n",
      f);
  long long t = CivilSeconds(2026, 3, 1, 6, 0, 0);
  unsigned noise = 12345;
  for (long i = 0; i < lines; ++i) {
    if (i % 20 == 0) t += (i % 100000 == 0 && i > 0) ? 600 : 1;
    noise = noise * 1103515245u + 12345u;
    const double gf = 85 + double((noise >> 16) % 81) / 10.0 - 4;
    const long long s = t % 86400;
    std::fprintf(f, "03-%02lld-2026\t%02lld:%02lld:%02lld\t%f\t%f\t%u\t\r\n",
                 1 + (t - CivilSeconds(2026, 3, 1, 0, 0, 0)) / 86400, s / 3600, s / 60 % 60, s % 60, gf,
                 double((noise >> 8) % 50) / 10.0, 3u);
  }
  return std::fclose(f) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long lines = argc > 1 ? std::atol(argv[1]) : 5000000;
  QTemporaryDir dir;
  const std::string path = argc > 2 ? argv[2] : dir.filePath("run.dat").toStdString();
  QElapsedTimer clock;
  clock.start();
  if (!WriteFile(path, lines)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote %ld lines in %.2f s\n", lines, clock.elapsed() / 1000.0);
  const double before = PeakMiB();

  clock.restart();
  QElapsedTimer gap;
  gap.start();
  qint64 longest = 0;
  int calls = 0;
  ReadResult result = ReadRecording(path, [&](double) {
    longest = std::max(longest, gap.restart());
    ++calls;
    return true;
  });
  const double read = clock.elapsed() / 1000.0;
  if (!result.recording) {
    std::fprintf(stderr, "refused: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("read %zu lines in %.2f s (%d progress calls, at most %lld ms apart)\n", result.recording->size(), read,
              calls, longest);
  clock.restart();
  std::vector<FileLimits> limits = {LimitsForFile(*result.recording, {})};
  std::vector<Recording> files;
  files.push_back(std::move(*result.recording));
  auto* window = new ViewerWindow(std::move(files), std::move(limits));
  window->show();
  QApplication::processEvents();
  const double shown = clock.elapsed() / 1000.0;
  std::printf("window with statistics, histogram and the drawn chart in %.2f s\n", shown);
  clock.restart();
  const ControlChartView* control = window->ShowControlChart();
  QApplication::processEvents();
  const double charted = clock.elapsed() / 1000.0;
  std::printf("control chart of %d values with %zu marked points, %zu breaches in %.2f s\n",
              control->data().limits.count, control->data().marks.size(), control->data().breaches.size(), charted);
  clock.restart();
  const auto [t0, t1] = window->Range();
  window->SetRange(t0 + (t1 - t0) * 0.4, t0 + (t1 - t0) * 0.6);
  window->RedrawNow();
  std::printf("zoom to a fifth: redrawn with range statistics and control chart in %.3f s\n", clock.elapsed() / 1000.0);
  std::printf(
      "open with the control chart in total: %.2f s (target 2 s); peak memory %.0f MiB (%.0f MiB before reading)\n",
      read + shown + charted, PeakMiB(), before);
  delete window;
  return 0;
}
