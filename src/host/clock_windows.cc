// The local date and time on Windows.
#include <windows.h>

#include "host/clock.h"

namespace host {

void getdate(date* d) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  d->da_year = now.wYear;
  d->da_mon = now.wMonth;
  d->da_day = now.wDay;
}

void gettime(time* t) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  t->ti_hour = now.wHour;
  t->ti_min = now.wMinute;
}

}  // namespace host
