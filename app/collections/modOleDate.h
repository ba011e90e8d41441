#pragma once
// modOleDate: dates and times as OLE automation dates, the form of the collection header.
//
// An OLE automation date is a double: whole days since 30 December 1899 00:00 plus the
// fraction of the day. Before that day the whole part counts backwards while the fraction
// still counts forwards, so 29 December 1899 06:00 is -1.25 (not -0.75).
//
// The conversion of a broken-down date and time is pure; only the *Local* functions look at
// the machine's clock and time zone.

#include <chrono>
#include <cstdint>

namespace quorvane {

// A date and time as a calendar shows it; no time zone of its own.
struct CivilDateTime {
    int32_t Year = 1899;
    int32_t Month = 12;  // 1 to 12
    int32_t Day = 30;    // 1 to 31
    int32_t Hour = 0;    // 0 to 23
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
};

double OleDateFromCivil(const CivilDateTime& Time);

// The local date and time of a moment, by the time zone in effect (TZ or the system's).
CivilDateTime LocalCivilTime(std::chrono::system_clock::time_point Moment);

// The moment as a local OLE automation date; OleDateNow is this for the current moment.
double LocalOleDate(std::chrono::system_clock::time_point Moment);
double OleDateNow();

}  // namespace quorvane
