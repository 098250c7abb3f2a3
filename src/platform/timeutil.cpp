/*
 * Provides elapsed seconds, the wall clock as numbers and text, an array shift and random numbers.
 * Timer() counts from its own first call, so only differences between its results mean anything.
 * LocalStampOf and the random engine keep state between calls, shared by all their callers.
 */
#include "platform/timeutil.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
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

long long WallClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Formats once per second and reuses the result. The reference is to one shared stamp, which a
// call for another second overwrites, so copy what must last.
const LocalStamp& LocalStampOf(long long wallClockMs) {
  static long long second = std::numeric_limits<long long>::min();
  static LocalStamp stamp{};
  // Rounds down before 1970 too: -1 ms belongs to second -1, where plain division would give 0.
  const long long s = wallClockMs >= 0 ? wallClockMs / 1000 : (wallClockMs - 999) / 1000;
  if (s == second) return stamp;
  second = s;
  const std::time_t t = std::time_t(s);
  std::tm local{};
  localtime_r(&t, &local);
  auto two = [](char* at, int v) {
    at[0] = char('0' + v / 10 % 10);
    at[1] = char('0' + v % 10);
  };
  two(stamp.date, local.tm_mon + 1);
  stamp.date[2] = '-';
  two(stamp.date + 3, local.tm_mday);
  stamp.date[5] = '-';
  const int year = local.tm_year + 1900;
  two(stamp.date + 6, year / 100);
  two(stamp.date + 8, year % 100);
  stamp.date[10] = 0;
  two(stamp.time, local.tm_hour);
  stamp.time[2] = ':';
  two(stamp.time + 3, local.tm_min);
  stamp.time[5] = ':';
  two(stamp.time + 6, local.tm_sec);
  stamp.time[8] = 0;
  return stamp;
}

// Positive places move values towards the end, and zeros fill the gap: {1, 2, 3, 4} becomes {0, 1,
// 2, 3} for 1 and {2, 3, 4, 0} for -1.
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

double Random(double min, double max) { return std::uniform_real_distribution<double>(min, max)(Engine()); }
