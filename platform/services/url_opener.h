#pragma once
// Opens an address in the system browser or the store application (the rating prompt's
// store page). A window build opens it through the platform; headless it is only logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& url) = 0;

  using Factory = std::function<std::unique_ptr<UrlOpener>()>;
  static std::unique_ptr<UrlOpener> Create();  // the default only logs
  static void SetFactory(Factory factory);     // an empty factory restores the default
};

class LoggingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override;
};

// Test double: the addresses asked for, in order.
class RecordingUrlOpener : public UrlOpener {
 public:
  explicit RecordingUrlOpener(std::shared_ptr<std::vector<std::string>> opened) : opened_(std::move(opened)) {}
  void Open(const std::string& url) override { opened_->push_back(url); }
  static std::shared_ptr<std::vector<std::string>> Install();

 private:
  std::shared_ptr<std::vector<std::string>> opened_;
};

}  // namespace mw
