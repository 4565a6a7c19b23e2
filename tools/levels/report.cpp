/*
 * Gathers the tool's levels into rows of figures, then writes these as text tables or as one SVG
 * picture. BuildReport has to run first: ReportText and ReportSvg read nothing but the sets and
 * rows it returns, in the order it put them. The price travels between them as text, so the chart
 * reads its number and unit back out of the wording chosen when the row was built. The helpers at
 * the top format single values and keep no state.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/level_check.h"
#include "framework/utf.h"

namespace mw::levels {

namespace {

// The wording is read back by ReportSvg: it takes the number from the front and treats "open" and
// "levels" specially, so change both together. An unlock type that is neither Keys nor Gems is
// priced in completed levels.
std::string PriceText(const LevelData& l) {
  if (l.IsUnlocked()) return "open";
  const char* unit = l.unlockType == UnlockType::Keys ? "keys" : l.unlockType == UnlockType::Gems ? "gems" : "levels";
  return std::to_string(l.unlockPrice) + " " + unit;
}

// A negative time stands for no time at all, which is what BuildReport stores for an open level.
// Hours are not wrapped into days: 3725 seconds give "1:02:05" and 90000 give "25:00:00".
std::string TimeText(int seconds) {
  if (seconds < 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

// Text already as wide as the column is returned uncut and without a space after it, so a long
// name pushes the rest of its row to the right.
std::string Pad(std::string s, size_t width) {
  // Width in characters, not bytes, so names with accents line up.
  size_t chars = 0;
  // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so "é" adds two bytes
  // but one character.
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  if (chars < width) s.append(width - chars, ' ');
  return s;
}

// These names are compared with the text LevelHardnessName gave the row. A name not listed here
// still gets a colour, the last one.
const char* HardnessColour(const std::string& hardness) {
  if (hardness == "Easy") return "#2DB84D";
  if (hardness == "Medium") return "#007AFF";
  if (hardness == "Hard") return "#FF9600";
  if (hardness == "Crazy") return "#E53935";
  return "#C000C0";
}

// Working character by character keeps the "&" of an entity just written from being escaped again.
// Names and folders reach the SVG through here, since a bare "<" or "&" would make it malformed.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

std::vector<ReportSet> BuildReport(const ToolInput& input) {
  std::vector<LevelSetList> lists;
  const auto groups = LevelsBySet(input);
  for (const auto& group : groups) {
    LevelSetList list;
    // The lists only borrow the level pointers, and both are in the same order as the groups.
    for (const ToolLevel* l : group) list.push_back({l->level.get(), l->file});
    lists.push_back(std::move(list));
  }
  // The uses are gathered over all the sets in one call before any row is built, so an answer
  // shared between two sets shows up in the rows of both.
  const auto uses = AnswerUses(lists);
  std::vector<ReportSet> out;
  for (size_t g = 0; g < groups.size(); ++g) {
    ReportSet set;
    const ToolLevel* first = groups[g].empty() ? nullptr : groups[g].front();
    // A level with a negative set index has no folder to look up, so its group goes by the file
    // name; an empty group gets an empty name.
    set.folder = first && first->set >= 0 ? input.setFolders[first->set] : (first ? first->file : "");
    for (const ToolLevel* t : groups[g]) {
      const LevelData& l = *t->level;
      ReportRow r;
      r.file = t->file;
      r.name = l.name;
      r.hardness = LevelHardnessName(l.hardness);
      for (const auto& [id, w] : l.levelData) {
        switch (w.type) {
          case WordData::Type::StartWord: ++r.start; break;
          case WordData::Type::NormalWord: ++r.normal; break;
          case WordData::Type::KeyWord: ++r.key; break;
          case WordData::Type::CluelessWord: ++r.clueless; break;
          case WordData::Type::PhantomWord: ++r.phantom; break;
        }
        // The level's own use is in the map too, so only a second use makes a repeat.
        auto it = uses.find(AnswerKey(w.answer));
        if (it != uses.end() && it->second.size() > 1) r.repeats.push_back(ToU8(w.answer));
      }
      r.letters = l.letterCount;
      r.price = PriceText(l);
      r.unlockTime = l.IsUnlocked() ? -1 : l.unlockTime;
      set.rows.push_back(std::move(r));
    }
    out.push_back(std::move(set));
  }
  return out;
}

std::string ReportText(const std::vector<ReportSet>& sets) {
  std::string out;
  for (const ReportSet& set : sets) {
    out += set.folder + "\n";
    // The heading is spaced by hand to match the number widths in the format below: "words" stands
    // over a five-wide number, "clueless" over an eight-wide one. Change a width in both places.
    out += "  #  " + Pad("name", 25) + Pad("difficulty", 11) +
           "words start normal key clueless phantom  clues  letters  " + Pad("price", 11) + Pad("unlock", 9) + "repeats\n";
    int n = 0;
    for (const ReportRow& r : set.rows) {
      // The share of words to solve that show their clue and length: the curve's own measure.
      const int toSolve = r.normal + r.key + r.clueless + r.phantom;
      // Adding half the divisor rounds to the nearest percent: 5 of 8 words give (500 + 4) / 8 =
      // 63. A level with nothing to solve counts as 100 and avoids a division by zero.
      const int clues = toSolve ? (100 * (r.normal + r.key) + toSolve / 2) / toSolve : 100;
      char counts[112];
      std::snprintf(counts, sizeof counts, "%5d %5d %6d %3d %8d %7d  %4d%%  %7d  ",
                    r.start + r.normal + r.key + r.clueless + r.phantom, r.start, r.normal, r.key, r.clueless,
                    r.phantom, clues, r.letters);
      char index[16];
      std::snprintf(index, sizeof index, "%3d  ", ++n);
      std::string repeats = std::to_string(r.repeats.size());
      if (!r.repeats.empty()) {
        repeats += " (";
        for (size_t i = 0; i < r.repeats.size(); ++i) repeats += (i ? ", " : "") + r.repeats[i];
        repeats += ")";
      }
      out += index + Pad(r.name, 25) + Pad(r.hardness, 11) + counts + Pad(r.price, 11) + Pad(TimeText(r.unlockTime), 9) +
             repeats + "\n";
    }
    out += "\n";
  }
  return out;
}

std::string ReportSvg(const std::vector<ReportSet>& sets) {
  // One chart per set: letters to enter (dots, coloured by difficulty) and the price (bars) by list position.
  const int width = 960, chartHeight = 320, top = 40, left = 70, right = 40, block = chartHeight + top + 110;
  // Each set takes a block of 470 units, its 110 below the frame leaving room for the slanted
  // names; two sets make a picture 960 high.
  const int height = static_cast<int>(sets.size()) * block + 20;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  int y0 = 0;
  char buf[256];
  for (const ReportSet& set : sets) {
    const int ox = left, oy = y0 + top, w = width - left - right, h = chartHeight;
    // Both maxima start at 1 because they are divisors below, and a set may have no letters or no
    // price to draw.
    int maxLetters = 1, maxPrice = 1;
    // Prices in completed levels are another unit: they get a label, not a bar on the price axis.
    auto barPrice = [](const ReportRow& r) {
      int price = 0;
      if (r.price != "open" && r.price.find("levels") == std::string::npos) std::sscanf(r.price.c_str(), "%d", &price);
      return price;
    };
    for (const ReportRow& r : set.rows) {
      maxLetters = std::max(maxLetters, r.letters);
      maxPrice = std::max(maxPrice, barPrice(r));
    }
    svg += "<text x=\"" + std::to_string(ox) + "\" y=\"" + std::to_string(oy - 14) +
           "\" font-size=\"15\" font-weight=\"bold\">" + Escape(set.folder) +
           ": letters (dots, left axis) and price (bars, right axis) in list order</text>\n";
    std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"#888\"/>\n",
                  ox, oy, w, h);
    svg += buf;
    for (int k = 0; k <= 4; ++k) {
      // SVG's y grows downwards, so k = 0 is the bottom edge and k = 4 the top. The labels are
      // whole numbers: a maximum of 10 is marked 0, 2, 5, 7, 10.
      const int gy = oy + h - h * k / 4;
      std::snprintf(buf, sizeof buf,
                    "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#EEE\"/><text x=\"%d\" y=\"%d\" "
                    "text-anchor=\"end\">%d</text><text x=\"%d\" y=\"%d\" fill=\"#999\">%d</text>\n",
                    ox, gy, ox + w, gy, ox - 6, gy + 4, maxLetters * k / 4, ox + w + 4, gy + 4, maxPrice * k / 4);
      svg += buf;
    }
    const size_t n = set.rows.size();
    const double step = n ? static_cast<double>(w) / static_cast<double>(n) : 0;
    std::string line;
    for (size_t i = 0; i < n; ++i) {
      const ReportRow& r = set.rows[i];
      // Each level owns an equal slot and is drawn at its middle: ten levels over 850 units get 85
      // each, so the first dot stands at 70 + 42.5 = 112.5.
      const double cx = ox + step * (static_cast<double>(i) + 0.5);
      const double bh = static_cast<double>(h) * barPrice(r) / maxPrice;
      if (r.price.find("levels") != std::string::npos) {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\" font-size=\"10\" fill=\"#777\">",
                      cx, oy + h - 6);
        svg += buf + Escape(r.price) + "</text>\n";
      }
      std::snprintf(buf, sizeof buf,
                    "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" opacity=\"0.18\"/>\n",
                    cx - step * 0.35, oy + h - bh, step * 0.7, bh, HardnessColour(r.hardness));
      svg += buf;
      const double cy = oy + h - static_cast<double>(h) * r.letters / maxLetters;
      std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", line.empty() ? "" : " ", cx, cy);
      line += buf;
      std::snprintf(buf, sizeof buf,
                    "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"%s\"><title>%s</title></circle>\n"
                    "<text transform=\"translate(%.1f,%d) rotate(50)\" font-size=\"10\">",
                    cx, cy, HardnessColour(r.hardness), Escape(r.name + ", " + r.hardness).c_str(), cx - 3, oy + h + 10);
      svg += buf + Escape(r.name) + "</text>\n";
    }
    // The line joins the dots in list order and comes after them, so it is painted over bars and
    // dots. A set without rows has no points and keeps just its frame and grid.
    if (!line.empty()) svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#555\" stroke-width=\"1.5\"/>\n";
    y0 += block;
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace mw::levels
