// The local date and time on Linux (the zone from TZ, as the C library reads it).
#include <ctime>

#include "host/clock.h"

namespace host {

namespace {

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace

void getdate(date* d) {
  std::tm now = LocalNow();
  d->da_year = now.tm_year + 1900;
  d->da_mon = now.tm_mon + 1;
  d->da_day = now.tm_mday;
}

void gettime(time* t) {
  std::tm now = LocalNow();
  t->ti_hour = now.tm_hour;
  t->ti_min = now.tm_min;
}

}  // namespace host
