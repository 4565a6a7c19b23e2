/*
 * Exercises the UUtil helpers, mostly through tables of input and expected result. Time text,
 * version order, calendar ticks and the number derived from a date are pinned to exact values, so
 * a changed rule shows up as a failing row. The tests of the current day also depend on the
 * process-wide clock and TZ variable, which their fixture sets and puts back. Where a log message
 * is expected, each input gets its own LogCapture, so that a message from one row cannot satisfy
 * the next.
 */
#include "framework/uutil.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/log.h"

namespace mw {
namespace {

struct TimeRow {
  int secs;
  TimeFormat format;
  const char* text;
};
// GoogleTest finds this overload through the namespace of TimeRow, so the two must stay together.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const TimeRow& r, std::ostream* os) {
  *os << r.secs << " s as ";
  switch (r.format) {
    case TimeFormat::hhmmss: *os << "hhmmss"; break;
    case TimeFormat::hhmm: *os << "hhmm"; break;
    case TimeFormat::mmss: *os << "mmss"; break;
    case TimeFormat::HHMMSS: *os << "HHMMSS"; break;
    case TimeFormat::HHMM: *os << "HHMM"; break;
    case TimeFormat::MMSS: *os << "MMSS"; break;
    // Reached by the two rows whose format is cast from 0 and 4, numbers that belong to no
    // enumerator.
    default: *os << "format " << static_cast<int>(r.format);
  }
}

class SecsToTimeTable : public ::testing::TestWithParam<TimeRow> {};

TEST_P(SecsToTimeTable, Text) {
  EXPECT_EQ(UUtil::SecsToTime(GetParam().secs, GetParam().format), GetParam().text);
}

// The lower-case formats print fixed, zero-padded fields and drop what lies outside them: 7200 as
// mmss is "00:00". The upper-case formats leave out parts that are zero: 3605 gives "1h 5s" and 0
// gives an empty text. HHMM shows seconds only when there is no hour or minute to show, so 45
// gives "45s" but 61 gives "1m". Negative times carry the sign in every nonzero field, as in -3725
// with its -1, -2 and -5.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecsToTimeTable,
    ::testing::Values(TimeRow{3725, TimeFormat::hhmmss, "01:02:05"}, TimeRow{0, TimeFormat::hhmmss, "00:00:00"},
                      TimeRow{442800, TimeFormat::hhmmss, "123:00:00"},
                      TimeRow{-5, TimeFormat::hhmmss, "00:00:-05"},
                      TimeRow{-3725, TimeFormat::hhmmss, "-01:-02:-05"},
                      TimeRow{3725, TimeFormat::hhmm, "01:02"}, TimeRow{59, TimeFormat::hhmm, "00:00"},
                      TimeRow{86399, TimeFormat::hhmm, "23:59"},
                      TimeRow{3725, TimeFormat::mmss, "02:05"}, TimeRow{59, TimeFormat::mmss, "00:59"},
                      TimeRow{7200, TimeFormat::mmss, "00:00"},
                      TimeRow{3661, TimeFormat::HHMMSS, "1h 1m 1s"}, TimeRow{7200, TimeFormat::HHMMSS, "2h"},
                      TimeRow{0, TimeFormat::HHMMSS, ""}, TimeRow{3605, TimeFormat::HHMMSS, "1h 5s"},
                      TimeRow{60, TimeFormat::HHMMSS, "1m"}, TimeRow{45, TimeFormat::HHMMSS, "45s"},
                      TimeRow{90061, TimeFormat::HHMMSS, "25h 1m 1s"},
                      TimeRow{3600, TimeFormat::HHMM, "1h"}, TimeRow{45, TimeFormat::HHMM, "45s"},
                      TimeRow{0, TimeFormat::HHMM, "0s"}, TimeRow{59, TimeFormat::HHMM, "59s"},
                      TimeRow{61, TimeFormat::HHMM, "1m"}, TimeRow{3725, TimeFormat::HHMM, "1h 2m"},
                      TimeRow{3601, TimeFormat::HHMM, "1h"}, TimeRow{-5, TimeFormat::HHMM, "-5s"},
                      TimeRow{3725, TimeFormat::MMSS, "2m 5s"}, TimeRow{3600, TimeFormat::MMSS, ""},
                      TimeRow{65, TimeFormat::MMSS, "1m 5s"}, TimeRow{5, TimeFormat::MMSS, "5s"},
                      TimeRow{100, static_cast<TimeFormat>(0), "UnidentifiedTimeFormat"},
                      TimeRow{100, static_cast<TimeFormat>(4), "UnidentifiedTimeFormat"}));

// The sign separates the padded formats (negative) from the lettered ones (positive). The numbers
// themselves are fixed here, so reordering the enumerators must not renumber them.
TEST(UUtil, TimeFormatValues) {
  EXPECT_EQ(static_cast<int>(TimeFormat::hhmmss), -1);
  EXPECT_EQ(static_cast<int>(TimeFormat::hhmm), -2);
  EXPECT_EQ(static_cast<int>(TimeFormat::mmss), -3);
  EXPECT_EQ(static_cast<int>(TimeFormat::HHMMSS), 1);
  EXPECT_EQ(static_cast<int>(TimeFormat::HHMM), 2);
  EXPECT_EQ(static_cast<int>(TimeFormat::MMSS), 3);
}

TEST(UUtil, IsNewVersion) {
  struct Row {
    const char *oldVersion, *current;
    bool isNew;
  };
  // Components compare as numbers, so 1.9 to 1.10 is new because 10 exceeds 9. When all shared
  // components are equal, extra ones in the current version count as new even if they are 0, as in
  // 2.0 to 2.0.0.
  const Row rows[] = {
      {"1.9", "2.0", true},     {"1.2", "1.2", false},    {"1.2", "1.2.1", true},  {"2.0", "2.0.0", true},
      {"1.10", "1.9", false},   {"1.9", "1.10", true},    {"0", "1.0.3", true},    {"1.2.0", "1.3", true},
      // A larger old component does not end the comparison, so a downgrade can count as new.
      {"2.0.1", "1.5.2", true}, {"2.0", "1.9", true},   {"2.5", "1.4", false},
      // Fewer current components: the missing ones count as 0.
      {"1.2.1", "1.2", false},  {"1.2.1", "1.3", true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(UUtil::IsNewVersion(row.oldVersion, row.current), row.isNew) << row.oldVersion << " -> " << row.current;
}

TEST(UUtil, IsNewVersionOfMalformedTextIsFalseAndLogged) {
  struct Row {
    const char *oldVersion, *current;
  };
  // The bad component must be reached to be noticed: in 1..2 against 1.5.3 the leading 1s are
  // equal, so the comparison moves on to the empty second part.
  for (Row row : {Row{"x", "9.9"}, Row{"", "9.9"}, Row{".5", "9.9"}, Row{"1.2", "1.y"}, Row{"1..2", "1.5.3"}}) {
    LogCapture log;
    EXPECT_FALSE(UUtil::IsNewVersion(row.oldVersion, row.current)) << row.oldVersion << " -> " << row.current;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IsNewVersion")) << row.oldVersion << " -> " << row.current;
  }
  // The comparison stops at the first smaller component, before a later bad one.
  EXPECT_TRUE(UUtil::IsNewVersion("1.x", "2.0"));
}

TEST(UUtil, CalendarTicksCountFromYearOne) {
  EXPECT_EQ(UUtil::CalendarTicks({1, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(UUtil::CalendarTicks({1970, 1, 1, 0, 0, 0, 0}), 621355968000000000LL);
  EXPECT_EQ(UUtil::CalendarTicks({2024, 3, 10, 0, 0, 0, 0}), 638456256000000000LL);
  // A tick is 100 ns, so 1:02:03.004 is 3723.004 s * 10000000 = 37230040000 ticks on top of
  // midnight.
  EXPECT_EQ(UUtil::CalendarTicks({2024, 3, 10, 1, 2, 3, 4}), 638456256000000000LL + 37230040000LL);
}

TEST(UUtil, DateToRandomIntOfKnownDays) {
  struct Row {
    DateTime date;
    int value;
  };
  const Row rows[] = {
      {{2024, 3, 10, 0, 0, 0, 0}, 1203470422}, {{2024, 3, 11, 0, 0, 0, 0}, 894586038},
      {{2025, 12, 31, 0, 0, 0, 0}, 1206310144}, {{1970, 1, 1, 0, 0, 0, 0}, 125123025},
      {{2000, 2, 29, 0, 0, 0, 0}, 2071970262},
      // The time of day does not count.
      {{2024, 3, 10, 23, 59, 59, 999}, 1203470422},
  };
  for (const Row& row : rows) EXPECT_EQ(UUtil::DateToRandomInt(row.date), row.value) << row.date.ToString();
}

// Runs the clock by hand in a zone with daylight saving, restoring both afterwards.
class DayIdentifier : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into oldTz_ because the pointer from getenv may become invalid once
    // setenv runs. Whether TZ existed is kept apart, since an empty TZ is not the same as none.
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (tz) oldTz_ = tz;
    // The rule is spelled out in POSIX form, so no zone database is needed: five hours behind UTC,
    // with daylight saving from the second Sunday of March to the first Sunday of November.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // Makes the C library read the changed TZ; the same is needed after restoring it.
    tzset();
  }
  // Runs after a failed assertion too, so later tests do not inherit the manual clock or the zone.
  void TearDown() override {
    WallClock::Get().SetReal();
    if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Moves the clock to a local time and returns the number for that day. The clock stays there
  // after the call.
  int At(int y, int mo, int d, int h, int mi, int s) {
    WallClock::Get().SetManualLocal({y, mo, d, h, mi, s, 0});
    return UUtil::DateToRandomInt();
  }
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(DayIdentifier, SameAllLocalDayAndChangesAtMidnight) {
  // 2024-03-10 is the day the clocks go forward in this zone (a 23-hour day).
  int early = At(2024, 3, 10, 0, 0, 1);
  EXPECT_EQ(At(2024, 3, 10, 12, 0, 0), early);
  EXPECT_EQ(At(2024, 3, 10, 23, 59, 59), early);
  EXPECT_EQ(early, 1203470422);
  int next = At(2024, 3, 11, 0, 0, 0);
  EXPECT_NE(next, early);
  EXPECT_EQ(next, 894586038);
  // The overload that reads the clock must agree with the one that is given the date.
  EXPECT_EQ(At(2024, 3, 9, 23, 59, 59), UUtil::DateToRandomInt(DateTime{2024, 3, 9, 0, 0, 0, 0}));
}

TEST_F(DayIdentifier, FollowsTheClockThroughAWholeDay) {
  WallClock::Get().SetManualLocal({2025, 11, 2, 0, 0, 0, 0});  // a 25-hour day here
  int first = UUtil::DateToRandomInt();
  // 96 quarter hours from midnight reach 23:00 of this 25-hour day.
  for (int step = 0; step < 24 * 4; ++step) {
    WallClock::Get().AdvanceSeconds(15 * 60);
    DateTime local = WallClock::Get().LocalNow();
    ASSERT_EQ(local.day, 2) << local.ToString();
    EXPECT_EQ(UUtil::DateToRandomInt(), first) << local.ToString();
  }
  // Two more hours lead from 23:00 to 01:00 on the 3rd.
  WallClock::Get().AdvanceSeconds(2 * 3600);
  EXPECT_EQ(WallClock::Get().LocalNow().day, 3);
  EXPECT_NE(UUtil::DateToRandomInt(), first);
}

TEST(UUtil, GetDifferences) {
  // The result lists the indexes that differ within the shorter length: A and U differ at 1, both
  // T at 2 match, and the final E is not compared.
  EXPECT_EQ(UUtil::GetDifferences(std::u16string(u"CAT"), std::u16string(u"CUTE")), std::vector<int>{1});
  EXPECT_EQ(UUtil::GetDifferences(std::u16string(u"ÉTÉ"), std::u16string(u"ETÉ")), std::vector<int>{0});
  EXPECT_EQ(UUtil::GetDifferences(std::vector<int>{1, 2, 3}, std::vector<int>{1, 5, 3, 4}), std::vector<int>{1});
  EXPECT_EQ(UUtil::GetDifferences(std::vector<int>{1, 2}, std::vector<int>{3, 4}), (std::vector<int>{0, 1}));
  EXPECT_TRUE(UUtil::GetDifferences(std::u16string(u""), std::u16string(u"AB")).empty());
}

TEST(UUtil, CountsAndBits) {
  EXPECT_EQ(UUtil::TrueCount({true, false, true, true}), 3);
  EXPECT_EQ(UUtil::TrueCount({}), 0);
  EXPECT_EQ(UUtil::CharCountInString(u"BANANA", u'A'), 3);
  EXPECT_EQ(UUtil::CharCountInString(std::string_view("a,b,,c"), ','), 3);
  struct Row {
    int64_t item;
    int bit;
    bool set;
  };
  // 5 is binary 101, so bits 0 and 2 are set. A negative item has its high bits set, hence true
  // for bit 40, while bit numbers 63 and -1 give false even for -1.
  for (Row row : {Row{5, 0, true}, Row{5, 1, false}, Row{5, 2, true}, Row{1LL << 30, 30, true},
                  Row{0x7FFFFFFF, 30, true}, Row{0, 30, false}, Row{-1, 40, true}, Row{-1, 63, false},
                  Row{-1, -1, false}})
    EXPECT_EQ(UUtil::isBitSet(row.item, row.bit), row.set) << row.item << " bit " << row.bit;
}

// Stands for types that ToArrayString can turn into text only through their own ToString.
struct Named {
  int n;
  std::string ToString() const { return "#" + std::to_string(n); }
};

TEST(UUtil, ToArrayString) {
  EXPECT_EQ(UUtil::ToArrayString(std::vector<int>{1, -20, 300}), (std::vector<std::string>{"1", "-20", "300"}));
  // Floats drop needless decimals, and small ones use a capital E with a two-digit exponent,
  // unlike the lower-case e of printf's %g.
  EXPECT_EQ(UUtil::ToArrayString(std::vector<float>{0.5f, 1.f, 0.00001f}),
            (std::vector<std::string>{"0.5", "1", "1E-05"}));
  EXPECT_EQ(UUtil::ToArrayString(std::vector<std::string>{"a", ""}), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(UUtil::ToArrayString(std::vector<std::u16string>{u"É"}), (std::vector<std::string>{"É"}));
  EXPECT_EQ(UUtil::ToArrayString(std::vector<Named>{{1}, {2}}), (std::vector<std::string>{"#1", "#2"}));
}

TEST(UUtil, ParseIntArray) {
  EXPECT_EQ(UUtil::ParseIntArray("1#2#-3", '#'), (std::vector<int>{1, 2, -3}));
  EXPECT_EQ(UUtil::ParseIntArray("7", '#'), std::vector<int>{7});
  EXPECT_EQ(UUtil::ParseIntArray("2147483647|-2147483648", '|'), (std::vector<int>{2147483647, INT32_MIN}));
  // One bad part rejects the whole text instead of yielding the numbers before it. An empty part
  // is bad as well, including the one after a trailing separator, and so is 2147483648, one past
  // the largest 32-bit int.
  for (const char* bad : {"", "1##2", "1#x", "1#2#", "1.5#2", "2147483648"}) {
    LogCapture log;
    EXPECT_EQ(UUtil::ParseIntArray(bad, '#'), std::nullopt) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParseIntArray")) << bad;
  }
}

}  // namespace
}  // namespace mw
