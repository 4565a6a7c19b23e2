// The desktop remote-settings service against files and a real HTTP server on the loopback.
#include "platform/services/remote_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "support/settings_server.h"

namespace mw {
namespace {

using Clock = std::chrono::steady_clock;

// Polls as the frames would, until the read ends; records the longest single poll.
struct PollResult {
  // Calls of the updated listener; the tests expect one for a good read and none for a failed one.
  int updates = 0;
  double longestPollMs = 0;
  // Stays false when the time limit ran out with the read still under way.
  bool ended = false;
};

// Runs one whole read: listens, asks for the document, then polls until the service is no longer
// busy or the limit passes. The limit is looked at only between polls, so it cannot cut short a
// Fetch or Poll that blocks.
PollResult ReadOnce(DocumentRemoteSettings& service, double limitSeconds = 8) {
  PollResult r;
  service.AddUpdatedListener(&r, [&r] { ++r.updates; });
  service.Fetch();
  const auto until = Clock::now() + std::chrono::duration<double>(limitSeconds);
  while (Clock::now() < until) {
    const auto before = Clock::now();
    service.Poll();
    // Times the Poll call alone, without the sleep below, so the figure is how long a frame would
    // have been held up.
    r.longestPollMs = std::max(r.longestPollMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    if (!service.Busy()) {
      r.ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The callback refers to this function's local result, so it must be gone before the return:
  // tests read again through the same service.
  service.RemoveUpdatedListener(&r);
  return r;
}

int Warnings(const LogCapture& logs) {
  int n = 0;
  for (const LogLine& l : logs.lines()) n += l.level != LogLevel::Info;
  return n;
}

class RemoteSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Muted lines still reach a LogCapture, which the tests below rely on to count warnings.
    Log::SetMuted(true);
    // The process id and the test's name keep tests that run side by side out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() /
          ("mw_remote_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Log::SetMuted(false);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is handed out. An older file of that name is replaced.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(RemoteSettingsFiles, TypedReadsOfADocument) {
  const std::string path = Write("doc.json", R"({"b": true, "i": 7, "f": 2.5, "s": "text", "whole": 3.0,
                                                "half": 3.5, "huge": 4294967296, "n": null})");
  DocumentRemoteSettings service(path);
  PollResult r = ReadOnce(service);
  ASSERT_EQ(r.updates, 1);
  EXPECT_TRUE(service.GetBool("b", false));
  EXPECT_EQ(service.GetInt("i", -1), 7);
  EXPECT_FLOAT_EQ(service.GetFloat("f", 0), 2.5f);
  EXPECT_FLOAT_EQ(service.GetFloat("i", 0), 7.0f);
  EXPECT_EQ(service.GetString("s", std::nullopt), "text");
  // A number written as 3.0 loses nothing as an int and is accepted, unlike 3.5 below.
  EXPECT_EQ(service.GetInt("whole", -1), 3);
  // Members of another type, or out of range, count as absent: the caller's default comes back.
  EXPECT_EQ(service.GetInt("half", -1), -1);
  // 4294967296 is 2 to the power 32, past the range of a 32-bit int.
  EXPECT_EQ(service.GetInt("huge", -1), -1);
  EXPECT_EQ(service.GetInt("s", -1), -1);
  EXPECT_FALSE(service.GetBool("i", false));
  EXPECT_EQ(service.GetString("i", std::nullopt), std::nullopt);
  EXPECT_EQ(service.GetString("n", "dflt"), "dflt");
  // NaN is unequal even to itself, so the returned default has to be tested with isnan.
  EXPECT_TRUE(std::isnan(service.GetFloat("missing", std::nanf(""))));
}

TEST_F(RemoteSettingsFiles, FileUrlAndPlainPathReadTheSame) {
  const std::string path = Write("doc.json", R"({"max_lives": 4})");
  for (const std::string& source : {path, "file://" + path}) {
    DocumentRemoteSettings service(source);
    ReadOnce(service);
    EXPECT_EQ(service.GetInt("max_lives", 0), 4) << source;
  }
}

TEST_F(RemoteSettingsFiles, ABadReadKeepsTheLastGoodValues) {
  const std::string path = Write("doc.json", R"({"max_lives": 4})");
  DocumentRemoteSettings service(path);
  ASSERT_EQ(ReadOnce(service).updates, 1);
  struct Row {
    const char* what;
    std::string text;  // empty: the file is gone
  };
  // The second row is valid JSON of the wrong shape. Both texts carry a 9, which would show
  // against the 4 if anything were taken from them.
  const Row rows[] = {{"not JSON", "{max_lives: 9"}, {"not an object", "[9]"}, {"no file", ""}};
  for (const Row& row : rows) {
    if (row.text.empty())
      std::filesystem::remove(path);
    else
      Write("doc.json", row.text);
    LogCapture logs;
    PollResult r = ReadOnce(service);
    EXPECT_EQ(r.updates, 0) << row.what;
    EXPECT_EQ(Warnings(logs), 1) << row.what;
    EXPECT_EQ(service.GetInt("max_lives", 0), 4) << row.what;
  }
  // Failures do not wear the service out: the next good document replaces the old values.
  Write("doc.json", R"({"max_lives": 6})");
  EXPECT_EQ(ReadOnce(service).updates, 1);
  EXPECT_EQ(service.GetInt("max_lives", 0), 6);
}

// A local source that is no regular file (a pipe no one writes, a folder) is refused at once:
// reading it would stop the game's thread.
TEST_F(RemoteSettingsFiles, ASourceThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = (dir / "pipe.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& source : {fifo, dir.string(), "file://" + fifo}) {
    DocumentRemoteSettings service(source);
    LogCapture logs;
    // Opening a pipe for reading can block until a writer comes, so the read gets its own thread
    // and the test can notice the hang. Its limit of 2 seconds lies below the 3 waited here, so a
    // read that is merely slow still ends in time.
    auto read = std::async(std::launch::async, [&service] { return ReadOnce(service, 2); });
    if (read.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      // Lets the stuck read end (a writer that closes at once) before failing.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      // A non-blocking open for writing fails when no reader holds the pipe, so there may be
      // nothing to close.
      if (fd >= 0) ::close(fd);
      // The thread uses the service and the future's destructor would wait for it anyway, so the
      // read must end before this pass does.
      read.wait();
      ADD_FAILURE() << source << ": the read waited for the pipe";
      continue;
    }
    PollResult r = read.get();
    EXPECT_TRUE(r.ended) << source;
    EXPECT_EQ(r.updates, 0) << source;
    EXPECT_EQ(Warnings(logs), 1) << source;
  }
}

TEST_F(RemoteSettingsFiles, TheAnswerComesOnAPollNotOnTheFetch) {
  const std::string path = Write("doc.json", R"({"max_lives": 4})");
  DocumentRemoteSettings service(path);
  int updates = 0;
  service.AddUpdatedListener(this, [&] { ++updates; });
  service.Fetch();
  EXPECT_TRUE(service.Busy());
  EXPECT_EQ(updates, 0);
  service.Fetch();  // a second request while one is under way changes nothing
  // One poll finishes a file read. Had the second Fetch been queued, the service would still be
  // busy after it.
  service.Poll();
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(service.Busy());
}

class RemoteSettingsHttp : public RemoteSettingsFiles {
 protected:
  void SetUp() override {
    // The base makes the folder that the server is then given, so it has to run first.
    RemoteSettingsFiles::SetUp();
    server = std::make_unique<SettingsServer>(dir.string());
    // Skipping here leaves out the test body, but TearDown still runs and clears the folder.
    if (!server->running()) GTEST_SKIP() << "python3 could not start the loopback server";
  }
  void TearDown() override {
    // The server goes before the folder it was given is removed.
    server.reset();
    RemoteSettingsFiles::TearDown();
  }
  std::unique_ptr<SettingsServer> server;
};

TEST_F(RemoteSettingsHttp, AGoodDocumentArrivesThroughPolls) {
  DocumentRemoteSettings service(server->Url("/good"));
  PollResult r = ReadOnce(service);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.updates, 1);
  EXPECT_EQ(service.GetInt("max_lives", 0), 7);
  EXPECT_EQ(service.GetString("store_values", std::nullopt), "110#600#1300#2700#7000|6#12|45#80");
  EXPECT_LT(r.longestPollMs, 50) << "a poll waited for the network";
}

TEST_F(RemoteSettingsHttp, FailedReadsLogOnceAndChangeNothing) {
  struct Row {
    const char* path;
    const char* why;  // in the log line
  };
  const Row rows[] = {
      {"/slow?s=4", "no answer in time"},
      {"/error", "500"},
      {"/missing", "404"},
      {"/bad", "not a JSON object"},
      {"/array", "not a JSON object"},
      {"/big", "too large"},
  };
  for (const Row& row : rows) {
    // A new service for each row has no earlier values, so the -1 expected below can only be the
    // caller's default.
    DocumentRemoteSettings::Options o;
    // Far below the 8 seconds ReadOnce allows, so a slow answer is ended by the service's own
    // timeout and not by the polling limit.
    o.timeoutMs = 800;
    DocumentRemoteSettings service(server->Url(row.path), o);
    LogCapture logs;
    PollResult r = ReadOnce(service);
    EXPECT_TRUE(r.ended) << row.path;
    EXPECT_EQ(r.updates, 0) << row.path;
    EXPECT_EQ(Warnings(logs), 1) << row.path;
    EXPECT_TRUE(logs.Contains(row.why)) << row.path;
    EXPECT_FALSE(logs.Contains("127.0.0.1")) << "the address may carry a key: " << row.path;
    EXPECT_EQ(service.GetInt("max_lives", -1), -1) << row.path;
    EXPECT_LT(r.longestPollMs, 50) << row.path;
  }
}

TEST_F(RemoteSettingsHttp, LastGoodValuesStayAfterASlowOrBadAnswer) {
  Write("doc.json", R"({"max_lives": 7})");
  DocumentRemoteSettings::Options o;
  o.timeoutMs = 800;
  DocumentRemoteSettings service(server->Url("/doc?name=doc.json"), o);
  ASSERT_EQ(ReadOnce(service).updates, 1);
  // The server still answers, but with text that is no JSON; removing the file further down tries
  // the other kind of failure on the same service.
  Write("doc.json", "<html>maintenance</html>");
  EXPECT_EQ(ReadOnce(service).updates, 0);
  EXPECT_EQ(service.GetInt("max_lives", 0), 7);
  std::filesystem::remove(dir / "doc.json");
  EXPECT_EQ(ReadOnce(service).updates, 0);
  EXPECT_EQ(service.GetInt("max_lives", 0), 7);
  // Failed reads count here too: one good document, one page of HTML and one missing file make
  // three, of which one was good.
  EXPECT_EQ(service.reads(), 3);
  EXPECT_EQ(service.goodReads(), 1);
}

TEST_F(RemoteSettingsHttp, NoServerListeningIsOneLogLine) {
  // The server's port once it has gone: nothing listens there.
  const std::string url = server->Url("/good");
  // The address was copied first because the server object is gone after this. The reset in
  // TearDown then finds an empty pointer and does nothing.
  server.reset();
  DocumentRemoteSettings service(url);
  LogCapture logs;
  PollResult r = ReadOnce(service);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.updates, 0);
  EXPECT_EQ(Warnings(logs), 1);
}

}  // namespace
}  // namespace mw
