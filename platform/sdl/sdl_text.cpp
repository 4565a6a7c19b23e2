/*
 * Turns font names into open SDL_ttf fonts and answers layout questions about width, line height,
 * ascent and glyph coverage. A name resolves to a font file, the file to an index in paths_, and
 * that index with a pixel size and outline to a cached TTF_Font. Measurements are taken at one
 * fixed size, kMeasureSize, and scaled to the size asked for. When a font cannot be opened, the
 * metrics fall back to estimates, so layout still gets usable numbers.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {
constexpr size_t kMaxOpenFonts = 48;
constexpr size_t kMaxWidths = 50000;
}  // namespace

SdlTextEngine::SdlTextEngine() {
  ok_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ok_) {
    Log::Error(std::string("<color=red>Fonts unavailable: </color>") + TTF_GetError());
    return;
  }
}

SdlTextEngine::~SdlTextEngine() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (ok_) TTF_Quit();
}

// Paths are only appended, never removed or reordered, because the font and width caches use the
// index as part of their keys.
int SdlTextEngine::FileIndex(const std::string& file) {
  std::string path = Assets::Path("fonts/" + file);
  for (size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == path) return static_cast<int>(i);
  paths_.push_back(path);
  return static_cast<int>(paths_.size() - 1);
}

void SdlTextEngine::AddFamily(const std::string& family, const std::string& regularFile, const std::string& boldFile) {
  names_.AddFamily(family, regularFile, boldFile);
  // A name looked up earlier may now lead to another file. Widths can stay, since they are keyed
  // by file index and not by name.
  resolved_.clear();
}

void SdlTextEngine::Alias(const std::string& name, const std::string& family) {
  names_.Alias(name, family);
  resolved_.clear();
}

SdlTextEngine::Face SdlTextEngine::Resolve(const std::string& name) {
  if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
  Face face;
  std::string file = names_.FileFor(name);
  if (!file.empty()) face.index = FileIndex(file);
  resolved_[name] = face;
  return face;
}

// The pointer belongs to the cache: a later call that opens another font may close it, so callers
// should not hold on to it.
TTF_Font* SdlTextEngine::Font(const Face& face, int pixelSize, int outline) {
  if (!ok_ || face.index < 0 || face.index >= static_cast<int>(paths_.size())) return nullptr;
  const std::string& path = paths_[face.index];
  // Clamped before the key is built, so sizes 0 and 1 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 2048);
  auto key = std::make_tuple(face.index, pixelSize, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxOpenFonts) {
    // Close the face opened longest ago (the measuring size is reopened on demand).
    auto oldest = fontOrder_.front();
    fontOrder_.erase(fontOrder_.begin());
    if (auto it = fonts_.find(oldest); it != fonts_.end()) {
      TTF_CloseFont(it->second);
      fonts_.erase(it);
    }
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    Log::Error("<color=red>Font not loaded: </color>" + path + ": " + TTF_GetError());
    fonts_[key] = nullptr;  // said once; not retried every frame
    fontOrder_.push_back(key);
    return nullptr;
  }
  // Sub-pixel positions keep widths linear in size, so layout at any scale matches the drawing.
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
  TTF_SetFontKerning(f, 1);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;
  fontOrder_.push_back(key);
  return f;
}

float SdlTextEngine::Measure(std::string_view utf8, const std::string& font, float pixelSize) {
  if (utf8.empty() || pixelSize <= 0) return 0;
  Face face = Resolve(font);
  std::string key;
  key.reserve(utf8.size() + 4);
  key += static_cast<char>('A' + face.index);
  key += '\x1f';
  key.append(utf8);
  auto it = widths_.find(key);
  float w;
  if (it != widths_.end()) {
    w = it->second;
  } else {
    TTF_Font* f = MeasureFont(face);
    int iw = 0, ih = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string text(utf8);
    // The estimate is half the pixel size per byte: 10 bytes at pixel size 20 come to 100. It is
    // cached like a real width.
    if (!f || TTF_SizeUTF8(f, text.c_str(), &iw, &ih) != 0) iw = static_cast<int>(text.size() * kMeasureSize / 2);
    w = static_cast<float>(iw);
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_.emplace(std::move(key), w);
  }
  return w * pixelSize / kMeasureSize;
}

float SdlTextEngine::LineHeight(const std::string& font, float pixelSize) {
  TTF_Font* f = MeasureFont(Resolve(font));
  // Without a font, size 20 gives a line height of 24.
  return f ? TTF_FontLineSkip(f) * pixelSize / kMeasureSize : pixelSize * 1.2f;
}

float SdlTextEngine::Ascent(const std::string& font, float pixelSize) {
  TTF_Font* f = MeasureFont(Resolve(font));
  return f ? TTF_FontAscent(f) * pixelSize / kMeasureSize : pixelSize * 0.95f;
}

bool SdlTextEngine::HasCharacter(const std::string& font, char32_t c) {
  TTF_Font* f = MeasureFont(Resolve(font));
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
}

}  // namespace mw
