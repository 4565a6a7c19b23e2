#pragma once
// Which built-in puzzles a day of the daily quiz shows. Each of the day's five puzzles is drawn by
// a generator seeded with the day's number plus the puzzle's place; a puzzle already shown within
// the look-back window (the days before, and earlier today) is drawn again by that generator.
// (Not by the next seed: the generator's first number moves in even steps with its seed, so
// seeds one apart walk a lattice of the pool, meet the window again and again and cost 60 times
// as much.)
// The days are followed from a fixed first day, so a day's puzzles depend only on the date and
// the pool's size: every player sees the same five, whichever days they played.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace mw {

struct QuizDraw {
  static constexpr int kPerDay = 5;
  static constexpr int kMaxWindow = 365;
  // The day the look-back starts from; days before it get the plain seeded draw.
  static constexpr DateTime kFirstDay{2025, 1, 1, 0, 0, 0, 0};
  // Days after the first day beyond which the draw is plain again (a clock set decades ahead
  // must not make the game follow every day in between).
  static constexpr int64_t kLastFollowedDay = 30 * 365;

  // Days before today whose puzzles are not drawn again: the pool's size over five less a tenth
  // of that, so a free puzzle stays for every draw, at most a year.
  static int WindowDays(size_t poolSize);

  // Day number of a calendar date, counted from kFirstDay (negative before it).
  static int64_t DayNumber(const DateTime& date);
  static DateTime DateOf(int64_t dayNumber);

  // The plain seeded draw: an index in [0, poolSize) from one seed (0 for an empty pool).
  static int PlainIndex(size_t poolSize, int seed);
  // Index of the day's puzzle at place slot (0-4) in a pool of poolSize.
  static int Index(size_t poolSize, const DateTime& date, int slot);
  static std::array<int, kPerDay> Day(size_t poolSize, const DateTime& date);

  // Forgets the days followed so far (tests that check a fresh process draws the same).
  static void ForgetFollowedDays();
};

}  // namespace mw
