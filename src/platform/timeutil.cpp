#include "platform/timeutil.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <random>

double Timer() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return double(clock.nsecsElapsed()) / 1e9;
}

std::string DateStr() { return QDate::currentDate().toString("MM-dd-yyyy").toStdString(); }
std::string TimeStr() { return QTime::currentTime().toString("HH:mm:ss").toStdString(); }

void Shift(double* values, int count, int places) {
  if (count <= 0 || places == 0) return;
  if (std::abs(places) >= count) {
    std::fill(values, values + count, 0.0);
  } else if (places < 0) {
    std::move(values - places, values + count, values);
    std::fill(values + count + places, values + count, 0.0);
  } else {
    std::move_backward(values, values + count - places, values + count);
    std::fill(values, values + places, 0.0);
  }
}

namespace {
std::mt19937& Engine() {
  static std::mt19937 e(12345u);
  return e;
}
}  // namespace

void SetRandomSeed(unsigned seed) { Engine().seed(seed); }

double Random(double min, double max) {
  return std::uniform_real_distribution<double>(min, max)(Engine());
}
