// A whole start as a player's phone runs it: the mindweave program started as a new process
// on a data folder of a player who finished the tutorial, to the first drawn frame of the
// menu (--quit-on-scene Menu), with the shipped levels and with catalogues of 1,000 and 5,000
// generated levels of 40 words (an assets folder given through MW_ASSETS, each set with the
// index the level tool writes). "peak_MB" is the
// largest resident size the process reached.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/generated_assets.h"

extern char** environ;

namespace mw {
namespace {

namespace fs = std::filesystem;

void Start(benchmark::State& state, const std::string& assets) {
  std::error_code ec;
  fs::path data = fs::temp_directory_path(ec) / "mindweave_bench_start_data";
  long peakKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data, ec);
    fs::create_directories(data / "progress", ec);
    std::ofstream(data / "progress" / "welcome_progress.txt") << "1#0#0#500\n";
    std::vector<std::string> args = {MW_BIN, "--headless", "--data-dir", data.string(), "--quit-on-scene", "Menu"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("MW_ASSETS=", 0) != 0) envText.push_back(*e);
    if (!assets.empty()) envText.push_back("MW_ASSETS=" + assets);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    state.ResumeTiming();
    pid_t pid = 0;
    if (posix_spawn(&pid, MW_BIN, &actions, nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError("cannot start " MW_BIN);
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.PauseTiming();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not reach the menu");
      break;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
  fs::remove_all(data, ec);
}

void BM_StartToFirstMenuFrame_Shipped(benchmark::State& state) { Start(state, ""); }
void BM_StartToFirstMenuFrame_Generated(benchmark::State& state) {
  Start(state, GeneratedAssets(static_cast<int>(state.range(0))).string());
}
BENCHMARK(BM_StartToFirstMenuFrame_Shipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstMenuFrame_Generated)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mw
