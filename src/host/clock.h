// The local date and time.
#pragma once

namespace host {

struct date {
  int da_year;
  int da_mon;
  int da_day;
};
struct time {
  int ti_hour;
  int ti_min;
};
void getdate(date* d);
void gettime(time* t);

}  // namespace host
