#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "collections/modOleDate.h"

namespace quorvane {
namespace {

TEST(OleDate, CivilDatesGiveFixedValues)
{
    struct Case {
        CivilDateTime Time;
        double Expected;
    };
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},      {{1900, 1, 1, 12, 0, 0}, 2.5},
        {{2026, 12, 22, 6, 0, 0}, 46378.25}, {{2000, 2, 29, 18, 0, 0}, 36585.75},  // a leap day
        {{1899, 12, 29, 6, 0, 0}, -1.25},  // before the epoch the fraction still counts forwards
        {{1899, 12, 28, 0, 0, 0}, -2.0},     {{1970, 1, 1, 0, 0, 0, 500}, 25569.0 + 0.5 / 86400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Time.Year) + "-" + std::to_string(c.Time.Month) + "-" +
                     std::to_string(c.Time.Day));
        EXPECT_DOUBLE_EQ(OleDateFromCivil(c.Time), c.Expected);
    }
}

// Sets TZ for the life of the object and restores the previous zone afterwards. POSIX zone
// texts such as "UTC0" need no zone database.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* Zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        setenv("TZ", Zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Old)
            setenv("TZ", m_Old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_Old;
};

TEST(OleDate, LocalDateFollowsTheTimeZone)
{
    using namespace std::chrono;
    // 2026-12-22 06:00 UTC.
    const system_clock::time_point moment = sys_days{year{2026} / December / 22} + hours{6};
    struct Case {
        const char* Zone;
        double Expected;
    };
    const Case cases[] = {
        {"UTC0", 46378.25},
        {"JST-9", 46378.625},            // 15:00 the same day
        {"EST5", 46378.25 - 5.0 / 24},   // 01:00 the same day
        {"HST10", 46377.8333333333333},  // 20:00 the day before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        ScopedTimeZone zone(c.Zone);
        EXPECT_NEAR(LocalOleDate(moment), c.Expected, 1e-9);
    }
}

TEST(OleDate, LocalTimeKeepsMilliseconds)
{
    using namespace std::chrono;
    ScopedTimeZone zone("UTC0");
    const system_clock::time_point moment = sys_days{year{1970} / January / 1} + milliseconds{1250};
    const CivilDateTime local = LocalCivilTime(moment);
    EXPECT_EQ(local.Second, 1);
    EXPECT_EQ(local.Millisecond, 250);
}

}  // namespace
}  // namespace quorvane
