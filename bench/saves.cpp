// A save after an answer, on a real data folder, through the path the game takes: the level's
// board is loaded, a word is solved and GameManager::SerializeProgress writes the progress file,
// then pays the word (the inventory "items.txt" for a key word) and counts it ("prefs.csv"); the
// frame's end hands the writes to the disk. Two figures:
// - SaveAfterAnswer: what the game's thread spends, from the answer to the end of its frame;
// - SaveAfterAnswerOnDisk: from the answer until every file is on the disk (flushed, renamed).
// The game's thread is timed twice: with answers coming while the disk still works on the
// last one, and with the disk idle before each answer, some 10 ms after the last save (as in
// play, where an answer follows seconds of thought): what the save reads is then no longer in
// the caches, so the same work costs several times more, and the hand-over wakes the sleeping
// I/O thread (a system call, some 15-25 us on this machine). Beside the disk-idle figure stands
// this machine's own floor for that hand-over, measured in the same run after the same pause: a
// bare wake of a sleeping thread (wake_floor_us), which no save can go below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/process_state.h"
#include "core/answer_saves.h"
#include "core/board_factory.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_file.h"
#include "core/level_loader.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// The largest shipped level, as the running level holds it.
std::shared_ptr<LevelData> LargestLevel() {
  std::shared_ptr<LevelData> best;
  for (const char* set : {"levels/free", "levels/premium"}) {
    LevelSetResult r = LevelFile::LoadAssetSet(set);
    for (auto& level : r.holder.levels)
      if (level && (!best || level->levelData.size() > best->levelData.size())) best = level;
  }
  return best;
}

// A player some way into the game, in the level scene of the largest level.
struct Session {
  Session() {
    Log::SetMuted(true);
    root = fs::temp_directory_path() / ("mw_bench_saves_" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto storage = std::make_unique<FileStorage>(root.string());
    std::string error;
    storage->Prepare(&error);
    Storage::Set(std::move(storage));
    ResetProcessState();
    for (int i = 0; i < 40; ++i) Prefs::SetInt("counter_" + std::to_string(i), i * 7);  // a settings file of the usual size
    level = LargestLevel();
    if (!level) return;
    LevelData::current = level;
    engine = std::make_unique<Engine>();
    engine->SetScreenSize(540, 960);
    engine->sceneRoot()->CreateChild("Items")->AddComponent<ItemManager>();
    BoardFactory::Build(engine->sceneRoot());
    for (int i = 0; i < 30; ++i) engine->Frame(1.0 / 60);  // loaded, pop-ins settled
    Storage::Get().Flush();
  }
  ~Session() {
    engine.reset();
    ResetProcessState();
    Storage::Set(std::make_unique<MemoryStorage>());
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetMuted(false);
  }
  // The words of the kind asked for (key words, or the others that are answered).
  std::vector<WordObject*> Words(bool keyWords) const {
    std::vector<WordObject*> out;
    for (auto& [id, wo] : GameManager::levelData) {
      if (!wo || wo->data.type == WordData::Type::StartWord) continue;
      if ((wo->data.type == WordData::Type::KeyWord) == keyWords) out.push_back(wo);
    }
    return out;
  }
  // The word open again, unpaid and uncounted: its answer is news. Then the frames the game
  // runs while the player looks for the next answer.
  void Unsolve(WordObject& w, bool waitForDisk) {
    w.data.state = WordState::Active;
    w.data.current.assign(w.data.answer.size(), u'_');
    GameManager::SerializeProgress();
    if (const ItemManager::RewardLedger* paid = ItemManager::Ledger()) {
      ItemManager::RewardLedger ledger = *paid;
      ledger.words.erase(w.data.id);
      ItemManager::TrackRewards(ledger);
    }
    int solved = 0;
    for (auto& [id, wo] : GameManager::levelData)
      if (wo && wo->data.type != WordData::Type::StartWord && wo->data.state == WordState::Solved) ++solved;
    Prefs::SetString("solved_words_at", AnswerSaves::CountedText({LevelData::NormalizeName(level->name), solved}));
    if (waitForDisk) Storage::Get().Flush();
    for (int i = 0; i < 10; ++i) engine->Frame(1.0 / 60);
  }
  fs::path root;
  std::shared_ptr<LevelData> level;
  std::unique_ptr<Engine> engine;
};

// A thread that sleeps until it is woken, and nothing else: the floor of a hand-over.
class Sleeper {
 public:
  Sleeper() : thread_([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        if (stop_) return;
        pending_ = false;
      }
    }) {}
  ~Sleeper() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // The time the waking thread spends on it.
  double Wake() {
    const auto start = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = true;
    }
    wake_.notify_one();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false, stop_ = false;
  std::thread thread_;
};

enum class Until {
  FrameEnd,           // the game's thread, answers coming while the disk still works on the last
  FrameEndDiskIdle,   // the game's thread, the disk idle before the answer (and the thread cold)
  OnDisk,             // the answer until every file is flushed and renamed
};

void SaveAfterAnswer(benchmark::State& state, Until until) {
  const bool keyWord = state.range(0) != 0;
  Session session;
  if (!session.level) {
    state.SkipWithError("no shipped levels");
    return;
  }
  std::vector<WordObject*> words = session.Words(keyWord);
  if (words.empty()) {
    state.SkipWithError("the level has no such word");
    return;
  }
  size_t next = 0;
  std::vector<double> each, wakes;
  each.reserve(static_cast<size_t>(state.max_iterations));
  std::unique_ptr<Sleeper> sleeper;
  if (until == Until::FrameEndDiskIdle) sleeper = std::make_unique<Sleeper>();
  for (auto _ : state) {
    WordObject& w = *words[next++ % words.size()];
    session.Unsolve(w, until != Until::FrameEnd);
    const auto start = std::chrono::steady_clock::now();
    w.data.state = WordState::Solved;
    w.data.current = w.data.answer;
    GameManager::SerializeProgress();
    Storage::Get().EndFrame();
    if (until == Until::OnDisk) Storage::Get().Flush();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    each.push_back(seconds);
  }
  // The floor, after the answers (so it does not touch theirs): the same pause, then a bare wake
  // where the answer would come.
  for (size_t i = 0; sleeper && i < each.size(); ++i) {
    WordObject& w = *words[next++ % words.size()];
    session.Unsolve(w, true);
    wakes.push_back(sleeper->Wake());
    w.data.state = WordState::Solved;
    w.data.current = w.data.answer;
    GameManager::SerializeProgress();
    Storage::Get().EndFrame();
  }
  // The time is the mean of the answers; on a shared machine one answer the system held up
  // moves it, so the answers' own median and 90th percentile are given too.
  if (!each.empty()) {
    std::sort(each.begin(), each.end());
    state.counters["answer_median_us"] = each[each.size() / 2] * 1e6;
    state.counters["answer_p90_us"] = each[each.size() * 9 / 10] * 1e6;
  }
  if (!wakes.empty()) {
    std::sort(wakes.begin(), wakes.end());
    state.counters["wake_floor_us"] = wakes[wakes.size() / 2] * 1e6;
  }
  Storage::Get().Flush();
  state.SetLabel(session.level->name + ", " + std::to_string(GameManager::levelData.size()) + " words" +
                 (keyWord ? ", key word" : ""));
}

void BM_SaveAfterAnswer(benchmark::State& state) { SaveAfterAnswer(state, Until::FrameEnd); }
void BM_SaveAfterAnswerDiskIdle(benchmark::State& state) { SaveAfterAnswer(state, Until::FrameEndDiskIdle); }
void BM_SaveAfterAnswerOnDisk(benchmark::State& state) { SaveAfterAnswer(state, Until::OnDisk); }
// Saves that wait for the disk take its own speed (milliseconds): a fixed, modest count.
BENCHMARK(BM_SaveAfterAnswer)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAfterAnswerDiskIdle)->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAfterAnswerOnDisk)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
