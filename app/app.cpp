/*
 * Turns the command line into RunOptions, then starts, runs and takes down the game with them. One
 * table of options serves both the parser and the help text. Init sets up storage first, then the
 * services, the backend, and last the engine with its first scene; Run then calls Step again and
 * again, at a fixed step for headless or counted runs and by the real clock in a window. Init must
 * succeed before Step or Run, which use the engine and backend without checking them. Taking down
 * goes the other way: scenes, engine, backend, then a last flush of the saves.
 */
#include "app/app.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/advert_view.h"
#include "app/process_state.h"
#include "app/scenes.h"
#include "app/services_setup.h"
#include "economy/save_problems.h"
#include "meta/progress_transfer.h"
#include "framework/looks_file.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace mw {
namespace {

// Accepts a string only when all of it is one number that fits an int: "12px", " 12", "+12" and an
// empty string are refused. *out is written only on success.
bool ParseInt(const std::string& s, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // position has to be checked too.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  *out = v;
  return true;
}

// Splits at the first x: "540x960" gives 540 and 960, while "1x2x3" fails because "2x3" is not a
// number. *w may already be written when the height is refused, so callers pass locals.
bool ParseSize(const std::string& s, int* w, int* h) {
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h);
}

// Progress files in a folder of the player's (--progress-dir, else the data folder's exports/),
// each written whole as the data folder's files are; loading takes the newest there.
class FolderPort : public ProgressTransfer::Port {
 public:
  explicit FolderPort(std::string dir) : dir_(std::move(dir)) {}
  bool Save(const std::string& name, const std::string& data, std::string* where, std::string* why) override {
    FileStorage folder(dir_);
    // Prepare fills in the reason itself, whereas a failed Write leaves it to be fetched from
    // lastError.
    if (!folder.Prepare(why)) return false;
    if (!folder.Write(name, data)) {
      *why = folder.lastError();
      return false;
    }
    // Flushed before success is reported, so the player is not told of a file that is still
    // waiting to be written.
    folder.Flush();
    *where = folder.Describe(name);
    return true;
  }
  // Calls done once on each path, before returning: with the text and an empty reason, or with
  // nothing and the reason.
  void Load(std::function<void(std::optional<std::string>, std::string why)> done) override {
    FileStorage folder(dir_);
    // Empty stands for "none found". It sorts before every name, so the first match replaces it.
    std::string newest;
    for (const std::string& name : folder.List(""))
      if (name.rfind("mindweave-progress-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
        newest = std::max(newest, name);  // the names sort by the time they were saved
    if (newest.empty()) return done(std::nullopt, "there is no progress file in " + dir_);
    auto text = folder.Read(newest);
    if (!text) return done(std::nullopt, "cannot read " + folder.Describe(newest));
    done(std::move(text), "");
  }

 private:
  std::string dir_;
};

}  // namespace

// The single list of options: ParseRunOptions looks names up here and UsageText prints them in
// this order. Each entry's function stores its value and returns true, or sets the error text and
// returns false. The flags return the result of their own assignment, which is true.
const std::vector<OptionSpec>& RunOptionSpecs() {
  static const std::vector<OptionSpec> table = {
      {"--help", "", "show this help and exit",
       [](RunOptions& o, const std::string&, std::string*) { return o.help = true; }},
      {"--version", "", "print the version and exit",
       [](RunOptions& o, const std::string&, std::string*) { return o.version = true; }},
      {"--data-dir", "DIR", "folder for progress and settings (default $XDG_DATA_HOME/mindweave)",
       [](RunOptions& o, const std::string& v, std::string* e) {
         // The comma operator stores the message and then yields false; the other refusals in this
         // table work the same way.
         if (v.empty()) return *e = "--data-dir needs a folder", false;
         o.dataDir = v;
         return true;
       }},
      {"--size", "WxH", "screen size in pixels (default 540x960; 960x540 is landscape)",
       [](RunOptions& o, const std::string& v, std::string* e) {
         // Parsed into locals, so a refused size leaves the options untouched. Both limits are
         // included: 64 and 8192 pass, 63 does not.
         int w = 0, h = 0;
         if (!ParseSize(v, &w, &h) || w < 64 || h < 64 || w > 8192 || h > 8192)
           return *e = "--size wants WIDTHxHEIGHT in pixels, each 64 to 8192, not '" + v + "'", false;
         o.width = w;
         o.height = h;
         return true;
       }},
      {"--headless", "", "draw offscreen: no window, no display needed",
       [](RunOptions& o, const std::string&, std::string*) { return o.headless = true; }},
      {"--frames", "N", "run N frames of 1/60 s simulated time, then exit",
       [](RunOptions& o, const std::string& v, std::string* e) {
         int n = 0;
         // Negative counts are refused because a negative value in RunOptions means that no count
         // was given. Zero is allowed: Run then steps no frames, except one for a screenshot.
         if (!ParseInt(v, &n) || n < 0) return *e = "--frames wants a count of 0 or more, not '" + v + "'", false;
         o.frames = n;
         return true;
       }},
      {"--screenshot", "FILE", "after the frames, write the screen as PNG",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--screenshot needs a file name", false;
         o.screenshot = v;
         return true;
       }},
      {"--script", "FILE", "play a driver script (see README, Headless driver); exit 1 when a step fails",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--script needs a file name", false;
         o.script = v;
         return true;
       }},
      {"--now", "TIME", "start the wall clock at local \"YYYY-MM-DD HH:MM:SS\" and run it with the frames",
       [](RunOptions& o, const std::string& v, std::string* e) {
         // Parsed only to check it. The options keep the text, as they do for --adverts below.
         DateTime t;
         if (!WallClock::ParseLocal(v, &t))
           return *e = "--now wants a day that exists between 2000 and 2261 as \"YYYY-MM-DD HH:MM:SS\", not '" + v +
                       "'",
                  false;
         o.now = v;
         return true;
       }},
      {"--adverts", "MODE", "rewarded adverts: ready (default), none (never ready) or fail (shown, then failing)",
       [](RunOptions& o, const std::string& v, std::string* e) {
         AdvertReadiness r;
         if (!ParseAdvertReadiness(v, &r)) return *e = "--adverts wants ready, none or fail, not '" + v + "'", false;
         o.adverts = v;
         return true;
       }},
      {"--level", "NAME", "open this level (display or normalized name) in the level scene",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--level needs a level name", false;
         o.level = v;
         return true;
       }},
      {"--quit-on-scene", "NAME", "quit once scene NAME (\"Menu\", \"GameWorld\", ...) has drawn its first frame",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--quit-on-scene needs a scene name", false;
         o.quitOnScene = v;
          return true;
        }},
      {"--remote-settings", "URL", "read remote settings from a JSON document: a path, file:// or http(s):// URL",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--remote-settings needs a path or URL", false;
         o.remoteSettings = v;
         return true;
       }},
      {"--progress-dir", "DIR", "where Settings saves progress files and loads the newest from (default: DATA/exports)",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v.empty()) return *e = "--progress-dir needs a folder", false;
         o.progressDir = v;
         return true;
       }},
      {"--watch-assets", "", "in the window, build a screen again when its looks file under assets/layouts/ changes",
       [](RunOptions& o, const std::string&, std::string*) { return o.watchAssets = true; }},
      {"--seed", "N", "start the run's random source from N (0 to 4294967295): the same seed plays the same",
       [](RunOptions& o, const std::string& v, std::string* e) {
         // Read as an unsigned 32-bit number, so from_chars itself refuses "-1" for its sign and
         // 4294967296 as out of range.
         uint32_t n = 0;
         const char* end = v.data() + v.size();
         auto [p, ec] = std::from_chars(v.data(), end, n);
         if (v.empty() || ec != std::errc() || p != end)
           return *e = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'", false;
         o.seed = n;
         return true;
       }},
      {"--developer", "", "show the developer switch in the settings (always there in a developer build)",
       [](RunOptions& o, const std::string&, std::string*) { return o.developer = true; }},
      {"--safe-area", "T,R,B,L", "keep the interface clear of these insets in pixels, as of a notch",
       [](RunOptions& o, const std::string& v, std::string* e) {
         std::vector<float> in;
         size_t start = 0;
         // Reads one piece between commas per turn. The test is <= so that an empty text or an
         // empty last piece is still read and refused by ParseInt, rather than passed over.
         while (start <= v.size()) {
           size_t comma = v.find(',', start);
           int n = -1;
           // A piece that is not a whole number from 0 to 4096 ends the reading: "80,x,0,0" leaves
           // one value, and the count check below refuses it.
           if (!ParseInt(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &n) ||
               n < 0 || n > 4096)
             break;
           in.push_back(static_cast<float>(n));
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         if (in.size() != 4) return *e = "--safe-area wants TOP,RIGHT,BOTTOM,LEFT in whole pixels, not '" + v + "'", false;
         o.safeArea = in;
         return true;
       }},
      {"--store", "KIND", "in-app purchases: local (a local store with a payment sheet, default) or none",
       [](RunOptions& o, const std::string& v, std::string* e) {
         if (v != "local" && v != "none") return *e = "--store wants local or none, not '" + v + "'", false;
         o.store = v;
         return true;
       }},
  };
  return table;
}

// Applies the options from left to right and stops at the first error, with the ones before it
// already in r.options. A value option given twice keeps its last value.
ParsedOptions ParseRunOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  const auto& table = RunOptionSpecs();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Splits at the first "=" only, so "--data-dir=a=b" gives the value "a=b". Arguments without
    // the leading dashes are not split.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    auto entry = std::find_if(table.begin(), table.end(), [&](const OptionSpec& s) { return s.name == name; });
    if (entry == table.end()) {
      r.error = "unknown option '" + args[i] + "' (see --help)";
      return r;
    }
    // An inline value counts even when it is empty: "--data-dir=" gets past this test and is
    // refused by the option's own function with its own message.
    if (!entry->argument.empty() && !inlineValue) {
      if (i + 1 >= args.size()) {
        r.error = name + " needs " + entry->argument;
        return r;
      }
      // The next argument is taken as the value whatever it looks like, and moving i on keeps it
      // from being read as an option itself.
      value = args[++i];
    } else if (entry->argument.empty() && inlineValue) {
      r.error = name + " takes no value";
      return r;
    }
    if (!entry->apply(r.options, value, &r.error)) return r;
  }
  return r;
}

ParsedOptions ParseRunOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1, since argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseRunOptions(args);
}

std::string UsageText() {
  std::string out = "usage: mindweave [options]\n\nA word-association puzzle game.\n\noptions:\n";
  for (const auto& s : RunOptionSpecs()) {
    std::string left = "  " + s.name + (s.argument.empty() ? "" : " " + s.argument);
    // Pads short names to 22 columns so the help texts line up: "  --help" has 8 characters and
    // gains 14 spaces. A longer name is left whole, and its help follows after one space.
    if (left.size() < 22) left.resize(22, ' ');
    out += left + " " + s.help + "\n";
  }
  out += "\nWith no options the game opens a window and runs until it is closed.\n";
  return out;
}

std::string VersionText() { return std::string("mindweave ") + MW_VERSION; }

// --- App

App::App(RunOptions options) : options_(std::move(options)) {}

App::~App() {
  // A save the disk refused late is tried once more, once every answer is in and while its
  // writers are still there.
  if (engine_) {
    Storage::Get().Flush();
    if (SaveProblems::AnyPending()) SaveProblems::RetryPending();
  }
  if (engine_) engine_->UnloadAll();  // components go while the backend they draw with is alive
  // Reset by hand, engine first: backend_ is declared after engine_, so the members' own
  // destruction would take the backend away while the engine still exists.
  engine_.reset();
  backend_.reset();
  Storage::Get().Flush();  // the exit waits until every save is on the disk
}

// *error and *exitCode are set only on failure: 2 for a data folder that cannot be used, 1 for a
// backend that cannot start. The engine does not exist yet at either point, which is why the
// destructor tests for it.
bool App::Init(std::string* error, int* exitCode) {
  std::string root = options_.dataDir.empty() ? FileStorage::DefaultRoot() : options_.dataDir;
  auto storage = std::make_unique<FileStorage>(root);
  std::string why;
  if (!storage->Prepare(&why)) {
    *error = why.empty() ? "cannot write the data folder " + root : why;
    *exitCode = 2;
    return false;
  }
  // In place before the save watcher, the services and the scenes are set up, so that what they
  // read or write through Storage goes to the chosen folder.
  Storage::Set(std::move(storage));
  Random::Install(options_.seed);
  // A screen's looks files are watched only in the window, where a designer edits them.
  LooksFile::EnableWatching(options_.watchAssets && !options_.headless && options_.frames < 0);
  SaveProblems::Watch();  // a save below the game (the purchase ledger) is looked after from the start
  InstallOutsideServices(options_);
  // Without --progress-dir the files go into a folder beside the saves: a data folder "save" gives
  // "save/exports".
  ProgressTransfer::SetPort(std::make_unique<FolderPort>(options_.progressDir.empty() ? root + "/exports" : options_.progressDir));

  BackendOptions bo;
  bo.width = options_.width;
  bo.height = options_.height;
  bo.headless = options_.headless;
  backend_ = Backend::Create(bo, &why);
  if (!backend_) {
    *error = why + (options_.headless ? "" : " (--headless runs without a display)");
    *exitCode = 1;
    return false;
  }
  engine_ = std::make_unique<Engine>();
  // The backend is attached before any scene is registered or loaded, so the first scene starts on
  // an engine that is already connected to it.
  backend_->Attach(*engine_);
  RegisterScenes(*engine_);
  engine_->LoadScene(kLoadingScene);
  return true;
}

void App::Step(double dt) {
  // Events come first so the frame acts on this step's input. The driver's hook follows and can
  // add its own, and the insets are set last before the frame because they depend on the canvas
  // scale at that moment.
  backend_->PollEvents(*engine_);
  if (beforeFrame) beforeFrame(*this);
  ApplySafeArea();
  engine_->Frame(dt);
  backend_->Present(*engine_);
  ++frame_;
  // A loaded progress file replaced the data folder: the game starts again from its files,
  // as a new process would.
  if (ProgressTransfer::TakeRestart()) {
    // Waiting writes are finished first, then the old scenes go, and only then is the process-wide
    // state reset, so the old components are not left running on cleared state. Loading comes last
    // and starts from the reset state.
    Storage::Get().Flush();
    engine_->UnloadAll();
    ResetProcessState();
    engine_->LoadScene(kLoadingScene);
  }
  // A whole start is timed from outside by how long the process takes to get here.
  if (!options_.quitOnScene.empty() && engine_->activeScene() == options_.quitOnScene && engine_->lastFrameDrawn())
    engine_->quitRequested = true;
}

void App::ApplySafeArea() {
  // Without --safe-area the list is empty and the engine's own insets are left alone.
  if (options_.safeArea.size() != 4) return;
  // At a canvas scale of 0.5, an inset of 80 pixels becomes 160 canvas units.
  const float k = 1 / engine_->canvasScale();  // pixels to canvas units at the current size
  const auto& in = options_.safeArea;
  engine_->safeInsets = SafeInsets{in[0] * k, in[1] * k, in[2] * k, in[3] * k};
}

int App::Run() {
  // A frame count selects simulated time even with a window: each step is 1/60 second and nothing
  // sleeps, so the run goes as fast as it can draw.
  if (options_.headless || options_.frames >= 0) {
    constexpr int kLongestStart = 60 * 60;  // frames a headless run waits for --quit-on-scene
    // A given count wins. Without one, a headless run takes 1 frame, or up to 3600 when it waits
    // for a scene, which is one minute of simulated time.
    int n = options_.frames >= 0 ? options_.frames : options_.quitOnScene.empty() ? 1 : kLongestStart;
    for (int i = 0; i < n && !engine_->quitRequested; ++i) Step(kFixedStep);
  } else {
    double last = backend_->Now(), looksChecked = last;
    int unchanged = 0;  // frames in a row that drew nothing
    while (!engine_->quitRequested) {
      double start = backend_->Now();
      // --watch-assets: twice a second, a changed looks file builds its screen again.
      if (options_.watchAssets && start - looksChecked > 0.5) {
        looksChecked = start;
        // Counts as a change, so a window that had slowed down returns to full speed to show the
        // rebuilt screen.
        if (LooksFile::Poll() > 0) unchanged = 0;
      }
      // A stall (a dragged window, a breakpoint) counts as a tenth of a second at most.
      Step(std::clamp(start - last, 0.0, 0.1));
      // Taken at the start of the frame, so the next step's time includes the drawing and the
      // sleep of this one.
      last = start;
      unchanged = engine_->lastFrameDrawn() ? 0 : unchanged + 1;
      // The floor of 1 keeps a target rate of 0 from dividing by zero. A rate of 60 gives a budget
      // of about 16.7 ms.
      double budget = 1.0 / std::max(1, engine_->targetFrameRate);
      // A screen that has held still for half a second runs ten frames a second (count-downs
      // still tick) until a touch, a key or a change of its own wakes it.
      if (unchanged > kIdleFrames) budget = kIdleStep;
      double spent = backend_->Now() - start;
      // After a frame that drew nothing, the wait can be cut short by input; after a drawn one, a
      // plain sleep keeps the pace. Both aim 1 ms short of the budget to allow for waking late:
      // with 16.7 ms budgeted and 5 ms spent, the sleep is 10.7 ms.
      if (unchanged > 0)
        backend_->WaitForInput(budget - spent - 0.001);
      else if (spent < budget - 0.002)
        backend_->Sleep(budget - spent - 0.001);
    }
  }
  if (!options_.screenshot.empty()) {
    // With --frames 0 nothing has been drawn yet, so one step is run first.
    if (frame_ == 0) Step(kFixedStep);  // something to show
    if (!backend_->Screenshot(options_.screenshot)) {
      std::fprintf(stderr, "mindweave: cannot write the screenshot %s\n", options_.screenshot.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace mw
