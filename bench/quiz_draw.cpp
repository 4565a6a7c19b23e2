// The daily quiz's first draw in a process: the days are followed from the fixed first day to
// today, so opening the quiz on a date years after the first day pays for every day between once.
#include <benchmark/benchmark.h>

#include "meta/quiz_draw.h"

namespace mw {
namespace {

void BM_QuizFirstDrawAfterYears(benchmark::State& state) {
  const DateTime day = QuizDraw::DateOf(state.range(0) * 365);
  for (auto _ : state) {
    QuizDraw::ForgetFollowedDays();
    benchmark::DoNotOptimize(QuizDraw::Day(1020, day));
  }
}
BENCHMARK(BM_QuizFirstDrawAfterYears)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// A later day in the same process: one more day followed.
void BM_QuizNextDay(benchmark::State& state) {
  QuizDraw::ForgetFollowedDays();
  int64_t day = 2 * 365;
  QuizDraw::Day(1020, QuizDraw::DateOf(day));
  for (auto _ : state) {
    if (++day > QuizDraw::kLastFollowedDay) {
      QuizDraw::ForgetFollowedDays();
      day = 2 * 365;
    }
    benchmark::DoNotOptimize(QuizDraw::Day(1020, QuizDraw::DateOf(day)));
  }
}
BENCHMARK(BM_QuizNextDay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
