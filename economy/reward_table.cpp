/*
 * Converts a prize wheel table between its "#"-separated text and its numbers. Deserialize splits
 * the text into fields, reads them by position and stops at the first bad one, so no half-read
 * table reaches the caller. ToData writes the same positions back.
 */
#include "economy/reward_table.h"

#include <string>
#include <string_view>
#include <vector>

#include "framework/text_format.h"
#include "platform/log.h"

namespace mw {

namespace {
// An empty text gives one empty piece, and "a||b" gives three with an empty middle one, so field
// positions never shift.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}
}  // namespace

std::optional<RewardRandomization> RewardRandomization::Deserialize(std::optional<std::string_view> data, bool* error) {
  if (error) *error = false;
  if (!data || data->size() <= 14) return std::nullopt;
  auto fail = [&](const std::string& why) -> std::optional<RewardRandomization> {
    Log::Error("<color=red>RewardRandomization: </color>" + why + " in " + std::string(*data));
    if (error) *error = true;
    return std::nullopt;
  };
  const std::vector<std::string_view> f = Split(*data, '#');
  // The highest index read below is 13, so a fifteenth field may be absent and is ignored if
  // present.
  if (f.size() < 14) return fail("only " + std::to_string(f.size()) + " fields");
  RewardRandomization r;
  // The default holds one weight of 1, which would otherwise stay in front of the parsed ones.
  r.rewardDrawCountProp.clear();
  for (std::string_view piece : Split(f[0], '|')) {
    float w = 0;
    if (!ParseFloat(piece, &w)) return fail("draw weight '" + std::string(piece) + "'");
    r.rewardDrawCountProp.push_back(w);
  }
  float* freqs[] = {&r.gemFreq, &r.keyFreq, &r.removeExtraFreq, &r.revealOneFreq, &r.revealOneKWFreq, &r.reveal50Freq};
  for (size_t i = 0; i < 6; ++i)
    if (!ParseFloat(f[1 + i], freqs[i])) return fail("weight '" + std::string(f[1 + i]) + "'");
  Range* ranges[] = {&r.gemRange,       &r.keyRange,         &r.removeExtraRange,
                     &r.revealOneRange, &r.revealOneKWRange, &r.reveal50Range};
  // Fields 8 to 13 hold the ranges; field 7 is skipped.
  for (size_t i = 0; i < 6; ++i) {
    std::optional<Range> range = Range::Parse(f[8 + i]);
    if (!range) return fail("range '" + std::string(f[8 + i]) + "'");
    *ranges[i] = *range;
  }
  return r;
}

std::string RewardRandomization::ToData() const {
  std::string out;
  for (size_t i = 0; i < rewardDrawCountProp.size(); ++i) out += (i ? "|" : "") + FormatFloat(rewardDrawCountProp[i]);
  for (float w : {gemFreq, keyFreq, removeExtraFreq, revealOneFreq, revealOneKWFreq, reveal50Freq})
    out += "#" + FormatFloat(w);
  // Fills the skipped field 7, without which the ranges would move down one place.
  out += "#0";
  for (const Range* r : {&gemRange, &keyRange, &removeExtraRange, &revealOneRange, &revealOneKWRange, &reveal50Range})
    out += "#" + r->ToData();
  return out + "#0|0";
}

}  // namespace mw
