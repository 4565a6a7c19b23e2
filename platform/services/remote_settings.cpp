/*
 * Answers typed lookups from the last JSON document that parsed. Fetch starts a read; Poll, called
 * between frames, reads the file or moves the HTTP transfer on, and both kinds end in Finish,
 * which parses the body, replaces values_ and then calls the listeners. A failed read is logged
 * and leaves values_ alone. Get keeps one service for the process, built by the factory on first
 * use. HTTP calls go through pointers loaded at run time, so CurlReady must have returned true
 * before one is used.
 */
#include "platform/services/remote_settings.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef MW_HAVE_CURL
#include <curl/curl.h>
#include <dlfcn.h>
#endif

#include "platform/log.h"

namespace mw {

using json = nlohmann::json;

namespace {

RemoteSettings::Factory& CurrentFactory() {
  static RemoteSettings::Factory factory;
  return factory;
}

// A static inside the function is built on the first call, so Get and Set work even while other
// files' globals are still being set up.
std::unique_ptr<RemoteSettings>& Instance() {
  static std::unique_ptr<RemoteSettings> instance;
  return instance;
}

// Reads nothing, ever: every lookup gives its default.
class NoRemoteSettings : public JsonRemoteSettings {
 public:
  void Fetch() override {}
  void Poll() override {}
  bool Busy() const override { return false; }
};

// rfind with position 0 can match only at the start, so a long address is not searched through.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsHttp(const std::string& source) { return StartsWith(source, "http://") || StartsWith(source, "https://"); }

// "file:///a/b" and "file://localhost/a/b" name /a/b; anything else is a path as it stands.
std::string FilePath(const std::string& source) {
  if (!StartsWith(source, "file://")) return source;
  std::string rest = source.substr(7);
  // Cuts the nine letters of "localhost" but keeps the slash after it, so the path stays absolute.
  if (StartsWith(rest, "localhost/")) rest = rest.substr(9);
  return rest;
}

void LogFailure(const std::string& why) {
  // The address is left out: it may carry a key.
  Log::Warning("Remote settings: no new values (" + why + "); the defaults and the last good values stay");
}

}  // namespace

// --- the process's service

void RemoteSettings::AddUpdatedListener(const void* owner, std::function<void()> listener) {
  // Adding again for the same owner replaces the old listener and moves it to the end of the call
  // order.
  RemoveUpdatedListener(owner);
  listeners_.emplace_back(owner, std::move(listener));
}

void RemoteSettings::RemoveUpdatedListener(const void* owner) {
  std::erase_if(listeners_, [owner](const auto& entry) { return entry.first == owner; });
}

void RemoteSettings::RaiseUpdated() {
  // Additions and removals made during the round count from the next one.
  auto listeners = listeners_;  // a listener may remove itself
  for (auto& [owner, listener] : listeners)
    if (listener) listener();
}

RemoteSettings& RemoteSettings::Get() {
  auto& instance = Instance();
  if (!instance) {
    if (CurrentFactory()) instance = CurrentFactory()();
    // Also covers a factory that returns null, so the reference below has an object behind it.
    if (!instance) instance = std::make_unique<NoRemoteSettings>();
  }
  return *instance;
}

// Leaves a service already made in place: the new factory is asked only once Reset or Set(nullptr)
// has emptied the slot.
void RemoteSettings::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

// Destroys the service held before, so references from an earlier Get() end here.
void RemoteSettings::Set(std::unique_ptr<RemoteSettings> service) { Instance() = std::move(service); }

void RemoteSettings::Reset() { Instance().reset(); }

// --- values in a JSON object

std::optional<json> JsonRemoteSettings::ParseDocument(const std::string& text) {
  // The false turns exceptions off: bad text comes back as a discarded value, tested on the next
  // line together with valid JSON such as [1] that is no object.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// The pointer leads into values_ and is good only until the next good read replaces them.
const json* JsonRemoteSettings::Member(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

bool JsonRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  const json* v = Member(key);
  return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

int32_t JsonRemoteSettings::GetInt(const std::string& key, int32_t defaultValue) const {
  const json* v = Member(key);
  if (!v || !v->is_number()) return defaultValue;
  // A double holds both int32 limits exactly, so the comparisons below lose nothing.
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // The library counts unsigned numbers as integers too, and parses 5 as unsigned but -5 as
  // signed. The second test therefore leaves only signed values here.
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    const int64_t n = v->get<int64_t>();
    return n < lo || n > hi ? defaultValue : static_cast<int32_t>(n);
  }
  if (v->is_number_unsigned()) {
    const uint64_t n = v->get<uint64_t>();
    // 3000000000 is above 2147483647 and gives the default rather than a wrapped negative number.
    return n > static_cast<uint64_t>(hi) ? defaultValue : static_cast<int32_t>(n);
  }
  // 7.0 is the integer 7; 7.5 is not an integer at all.
  const double d = v->get<double>();
  // The range is tested before the cast, since converting a double that does not fit is undefined.
  // 1e10 is whole but gives the default.
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return defaultValue;
  return static_cast<int32_t>(d);
}

float JsonRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  const json* v = Member(key);
  // Whole numbers count as well: a member 2 reads as 2.0f.
  return v && v->is_number() ? v->get<float>() : defaultValue;
}

std::optional<std::string> JsonRemoteSettings::GetString(const std::string& key,
                                                         std::optional<std::string> defaultValue) const {
  const json* v = Member(key);
  return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : defaultValue;
}

// --- the desktop service

#ifdef MW_HAVE_CURL
namespace {

size_t Collect(char* data, size_t size, size_t count, void* user);

// The HTTP library is opened when the first http(s) address is read, not linked: it and the
// libraries it pulls in (TLS, Kerberos, LDAP, ...) cost every start several milliseconds, and
// most starts read no remote settings at all.
struct CurlApi {
  CURLcode (*global_init)(long) = nullptr;
  void (*global_cleanup)() = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  bool ok = false;

  // Runs once, on the first Curl() call; a failure is remembered, so later reads do not try again.
  // The library is never closed, which keeps the pointers good until the process ends.
  CurlApi() {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      Log::Warning("Remote settings: the HTTP library cannot be opened");
      return;
    }
    bool all = true;
    auto get = [&](auto& fn, const char* name) {
      // Casts to the field's own type. dlsym checks no signatures, so each field must be declared
      // just as libcurl declares the function.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      all = all && fn != nullptr;
    };
    get(global_init, "curl_global_init");
    get(global_cleanup, "curl_global_cleanup");
    get(multi_init, "curl_multi_init");
    get(easy_init, "curl_easy_init");
    get(easy_setopt, "curl_easy_setopt");
    get(multi_add_handle, "curl_multi_add_handle");
    get(multi_remove_handle, "curl_multi_remove_handle");
    get(easy_cleanup, "curl_easy_cleanup");
    get(multi_cleanup, "curl_multi_cleanup");
    get(multi_perform, "curl_multi_perform");
    get(multi_info_read, "curl_multi_info_read");
    get(easy_getinfo, "curl_easy_getinfo");
    get(easy_strerror, "curl_easy_strerror");
    // One missing function leaves ok false, and global_init is then not called, as it may be the
    // missing one.
    ok = all && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }
  ~CurlApi() {
    if (ok) global_cleanup();
  }
};

CurlApi& Curl() {
  static CurlApi api;
  return api;
}

bool CurlReady() { return Curl().ok; }

}  // namespace

struct DocumentRemoteSettings::Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;

  // The order matters to libcurl: the easy handle leaves the multi handle before either is freed.
  // The null tests cover a Transfer whose set-up stopped half way.
  ~Transfer() {
    if (multi && easy) Curl().multi_remove_handle(multi, easy);
    if (easy) Curl().easy_cleanup(easy);
    if (multi) Curl().multi_cleanup(multi);
  }
};

namespace {

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<DocumentRemoteSettings::Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never grows past maxBytes. With a limit of 1000 and 900
  // bytes held, a block of 200 ends the transfer and a block of 100 still fits.
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

bool DocumentRemoteSettings::HttpSupported() { return CurlReady(); }
#else
struct DocumentRemoteSettings::Transfer {};
bool DocumentRemoteSettings::HttpSupported() { return false; }
#endif

DocumentRemoteSettings::DocumentRemoteSettings(std::string source) : DocumentRemoteSettings(std::move(source), {}) {}

DocumentRemoteSettings::DocumentRemoteSettings(std::string source, Options options)
    : source_(std::move(source)), options_(options) {}

// Defined here because the unique_ptr needs the whole Transfer type to delete it, and the header
// only declares it.
DocumentRemoteSettings::~DocumentRemoteSettings() = default;

bool DocumentRemoteSettings::Busy() const { return filePending_ || transfer_ != nullptr; }

void DocumentRemoteSettings::Fetch() {
  // With an empty source nothing starts and neither counter moves.
  if (Busy() || source_.empty()) return;
  if (!IsHttp(source_)) {
    filePending_ = true;  // read on the next poll, so every answer arrives between frames
    return;
  }
#ifdef MW_HAVE_CURL
  if (!CurlReady()) return Finish(false, "", "the HTTP library did not start");
  auto t = std::make_unique<Transfer>();
  t->maxBytes = options_.maxBytes;
  const CurlApi& curl = Curl();
  t->multi = curl.multi_init();
  t->easy = curl.easy_init();
  // Returning drops t, whose destructor frees whichever handle was made.
  if (!t->multi || !t->easy) return Finish(false, "", "the HTTP library did not start");
  CURL* e = t->easy;
  curl.easy_setopt(e, CURLOPT_URL, source_.c_str());
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for its timeouts, which would reach the whole process.
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The option is read as a long through variable arguments, so the cast is needed.
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeoutMs));
  curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.timeoutMs));
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  // The raw pointer outlives the move into transfer_ below: only the owner changes, not the
  // object's address.
  curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl.easy_setopt(e, CURLOPT_USERAGENT, "mindweave");
  if (curl.multi_add_handle(t->multi, e) != CURLM_OK) return Finish(false, "", "the HTTP library did not start");
  transfer_ = std::move(t);
  Poll();  // sends the request at once; never waits
#else
  Finish(false, "", "this build reads no http(s) addresses");
#endif
}

void DocumentRemoteSettings::Poll() {
  if (filePending_) {
    // Cleared before Finish runs, so a listener that calls Fetch starts a new read instead of
    // finding this one busy.
    filePending_ = false;
    // POSIX calls rather than <fstream>, which the browser build's C++ library lacks. Opened
    // without waiting and read only when it is a regular file: a pipe or a device could keep
    // the game's thread waiting for ever.
    const int fd = ::open(FilePath(source_).c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return Finish(false, "", "the file cannot be read");
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return Finish(false, "", "the source is not a regular file");
    }
    std::string body;
    char chunk[4096];
    long n = 0;
    // Stops at the first chunk that passes the limit, so at most 4096 bytes too many are held. A
    // file of exactly maxBytes gets one more read, which returns 0, and is accepted.
    while (body.size() <= options_.maxBytes && (n = static_cast<long>(::read(fd, chunk, sizeof chunk))) > 0)
      body.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0) return Finish(false, "", "the file cannot be read");
    if (body.size() > options_.maxBytes) return Finish(false, "", "the file is too large");
    return Finish(true, body, "");
  }
#ifdef MW_HAVE_CURL
  if (!transfer_) return;
  int running = 0;
  const CurlApi& curl = Curl();
  curl.multi_perform(transfer_->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl.multi_info_read(transfer_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    const CURLcode result = msg->data.result;
    long status = 0;
    curl.easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    // Taken out of the member first: Busy() is already false when listeners run, and the handles
    // are freed on return.
    std::unique_ptr<Transfer> done = std::move(transfer_);
    // Comes before the result tests, because Collect's refusal would otherwise be reported as a
    // plain write error.
    if (done->tooLarge) return Finish(false, "", "the answer is too large");
    if (result == CURLE_OPERATION_TIMEDOUT) return Finish(false, "", "no answer in time");
    if (result != CURLE_OK) return Finish(false, "", curl.easy_strerror(result));
    // An error page arrives with CURLE_OK too, so the status decides whether the body is parsed.
    if (status != 200) return Finish(false, "", "the server answered " + std::to_string(status));
    return Finish(true, done->body, "");
  }
#endif
}

// Counts failed reads as well: a good document followed by "[1]" gives reads() 2 and goodReads()
// 1.
void DocumentRemoteSettings::Finish(bool ok, const std::string& body, const std::string& why) {
  ++reads_;
  if (!ok) return LogFailure(why);
  std::optional<json> doc = ParseDocument(body);
  if (!doc) return LogFailure("the document is not a JSON object");
  // Replaces the whole set without merging: a key absent from the new document falls back to its
  // default. Done before RaiseUpdated so that listeners see the new values.
  values_ = std::move(*doc);
  ++goodReads_;
  Log::Info("Remote settings: " + std::to_string(values_.size()) + " values read");
  RaiseUpdated();
}

// --- test double

void MemoryRemoteSettings::Fetch() {
  // Counts calls, not deliveries: two fetches before one Poll give fetches 2 and a single update.
  ++fetches;
  pending_ = true;
}

void MemoryRemoteSettings::Poll() {
  if (!pending_) return;
  pending_ = false;
  // An empty next ends the read with the old values kept and no notification.
  if (!next || !next->is_object()) return;
  // Copied, so the same document can be delivered again by a later read.
  values_ = *next;
  RaiseUpdated();
}

MemoryRemoteSettings* MemoryRemoteSettings::Install() {
  auto service = std::make_unique<MemoryRemoteSettings>();
  // Taken before the move empties service. The process's slot owns the double, so the pointer
  // lasts until the next Set or Reset.
  MemoryRemoteSettings* out = service.get();
  Set(std::move(service));
  return out;
}

}  // namespace mw
