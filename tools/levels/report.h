#pragma once
// `mindweave-levels report`: one table per level set, in list order, so an author sees the
// difficulty curve (words by type, letters, price, unlock time, answers shared with other
// levels) at a glance; `--svg FILE` draws the letters and prices of every set as a chart.
#include <string>
#include <vector>

#include "inputs.h"

namespace mw::levels {

struct ReportRow {
  std::string file, name, hardness;
  int start = 0, normal = 0, key = 0, clueless = 0, phantom = 0;
  int letters = 0;
  std::string price;  // "open", "3 keys", "40 gems", "12 levels"
  int unlockTime = -1;
  std::vector<std::string> repeats;  // answers this level shares with another level
};

struct ReportSet {
  std::string folder;
  std::vector<ReportRow> rows;
};

std::vector<ReportSet> BuildReport(const ToolInput& input);
std::string ReportText(const std::vector<ReportSet>& sets);
std::string ReportSvg(const std::vector<ReportSet>& sets);

}  // namespace mw::levels
