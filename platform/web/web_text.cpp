/*
 * Turns font names into the page's face numbers and answers layout questions from cached
 * measurements. Each query first goes through Face; widths and line metrics are then asked of the
 * page once at kMeasureSize and scaled to the wanted size.
 */
#include "platform/web/web_text.h"

#include "platform/web/web_imports.h"

namespace mw {
namespace {
constexpr size_t kMaxWidths = 50000;
}  // namespace

int WebTextEngine::Face(const std::string& name) {
  if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
  int face = -1;
  std::string file = names_.FileFor(name);
  if (!file.empty()) {
    // Faces are kept by file as well as by name, so two names that share a file load it once.
    auto known = faceOfFile_.find(file);
    if (known == faceOfFile_.end())
      known = faceOfFile_.emplace(file, mw_js_font_face(file.data(), static_cast<int>(file.size()))).first;
    face = known->second;
  }
  resolved_[name] = face;
  return face;
}

const WebTextEngine::Metrics& WebTextEngine::MetricsOf(int face) {
  auto it = metrics_.find(face);
  if (it != metrics_.end()) return it->second;
  // These estimates stand when there is no face or the page reports a metric that is not positive.
  Metrics m{kMeasureSize * 0.95f, kMeasureSize * 1.2f};
  if (face >= 0) {
    float out[2] = {0, 0};
    mw_js_font_metrics(face, kMeasureSize, out);
    if (out[0] > 0 && out[1] > 0) m = {out[0], out[1]};
  }
  return metrics_.emplace(face, m).first->second;
}

float WebTextEngine::Measure(std::string_view utf8, const std::string& font, float pixelSize) {
  if (utf8.empty() || pixelSize <= 0) return 0;
  int face = Face(font);
  std::string key;
  key.reserve(utf8.size() + 4);
  // The face leads the key, so the same text in two fonts has two entries; face -1 gives '@' and
  // face 0 gives 'A'.
  key += static_cast<char>('A' + face);
  key += '\x1f';
  key.append(utf8);
  float w;
  if (auto it = widths_.find(key); it != widths_.end()) {
    w = it->second;
  } else {
    w = face >= 0 ? mw_js_measure(face, utf8.data(), static_cast<int>(utf8.size()), kMeasureSize)
                  : utf8.size() * kMeasureSize / 2;
    // At the limit the whole cache is dropped, and later calls measure again.
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_.emplace(std::move(key), w);
  }
  // A width of 48 at size 96 becomes 12 at size 24.
  return w * pixelSize / kMeasureSize;
}

float WebTextEngine::LineHeight(const std::string& font, float pixelSize) {
  return MetricsOf(Face(font)).line * pixelSize / kMeasureSize;
}

float WebTextEngine::Ascent(const std::string& font, float pixelSize) {
  return MetricsOf(Face(font)).ascent * pixelSize / kMeasureSize;
}

bool WebTextEngine::HasCharacter(const std::string& font, char32_t c) {
  int face = Face(font);
  return face >= 0 && mw_js_has_char(face, static_cast<uint32_t>(c)) != 0;
}

}  // namespace mw
