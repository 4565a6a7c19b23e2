/*
 * Runs the program: options first, then set-up, then the driver, whose result becomes the exit
 * code.
 */
#include <cstdio>

#include "app/app.h"
#include "app/driver.h"

int main(int argc, char** argv) {
  mw::ParsedOptions parsed = mw::ParseRunOptions(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "mindweave: %s\n", parsed.error.c_str());
    return 2;
  }
  // Help and version end with 0 before an App is made; bad options end with 2.
  if (parsed.options.help) {
    std::fputs(mw::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts(mw::VersionText().c_str());
    return 0;
  }
  mw::App app(parsed.options);
  std::string error;
  int code = 0;
  if (!app.Init(&error, &code)) {
    std::fprintf(stderr, "mindweave: %s\n", error.c_str());
    return code;
  }
  return mw::RunWithDriver(app);
}
