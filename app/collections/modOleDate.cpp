/*
 * Turns a clock moment or a calendar date into an OLE automation date. A moment is first split
 * into local calendar fields by LocalCivilTime, and OleDateFromCivil then counts the days and
 * works in the time of day.
 */
#include "collections/modOleDate.h"

#include <ctime>

namespace quorvane {

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

constexpr std::chrono::sys_days kOleEpoch = std::chrono::year{1899} / std::chrono::December / 30;

}  // namespace

double OleDateFromCivil(const CivilDateTime& Time)
{
    using namespace std::chrono;
    const sys_days date =
        year{Time.Year} / month{static_cast<unsigned>(Time.Month)} / day{static_cast<unsigned>(Time.Day)};
    const double days = static_cast<double>((date - kOleEpoch).count());
    const double milliseconds = ((Time.Hour * 60.0 + Time.Minute) * 60.0 + Time.Second) * 1000.0 + Time.Millisecond;
    const double fraction = milliseconds / kMillisecondsPerDay;
    // Before the epoch the fraction is subtracted, since its size alone carries the time of day:
    // 28 December 1899 18:00 has days -2 and fraction 0.75, giving -2.75.
    return days >= 0 ? days + fraction : days - fraction;
}

CivilDateTime LocalCivilTime(std::chrono::system_clock::time_point Moment)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(Moment.time_since_epoch());
    // Rounding down keeps the remainder within 0 to 999 before 1970 too: -1 ms becomes second -1
    // and millisecond 999, where truncation would leave -1.
    auto wholeSeconds = floor<seconds>(sinceEpoch);
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    localtime_r(&seconds, &local);

    CivilDateTime time;
    time.Year = local.tm_year + 1900;
    time.Month = local.tm_mon + 1;
    time.Day = local.tm_mday;
    time.Hour = local.tm_hour;
    time.Minute = local.tm_min;
    // A leap second (60) is counted as the last second of its minute.
    time.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    time.Millisecond = static_cast<int32_t>((sinceEpoch - wholeSeconds).count());
    return time;
}

double LocalOleDate(std::chrono::system_clock::time_point Moment) { return OleDateFromCivil(LocalCivilTime(Moment)); }

double OleDateNow() { return LocalOleDate(std::chrono::system_clock::now()); }

}  // namespace quorvane
