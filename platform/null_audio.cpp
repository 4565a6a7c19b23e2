/*
 * Turns the .wav and .ogg files of an asset folder into clip names and checks play requests
 * against that set, so unknown names leave no record. No sound is made; the requests are just
 * remembered.
 */
#include "platform/null_audio.h"

#include <cctype>

#include "platform/storage.h"

namespace mw {

std::vector<std::pair<std::string, std::string>> ListSoundFiles(const std::string& assetFolder) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& file : Assets::List(assetFolder)) {
    size_t dot = file.rfind('.');
    // Files with no extension, or with nothing before the dot, have no usable clip name.
    if (dot == std::string::npos || dot == 0) continue;
    std::string ext = file.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != "wav" && ext != "ogg") continue;
    out.emplace_back(file.substr(0, dot), Assets::Path(assetFolder + "/" + file));
  }
  return out;
}

std::vector<std::string> NullAudio::LoadFolder(const std::string& assetFolder) {
  std::vector<std::string> names;
  for (auto& [name, path] : ListSoundFiles(assetFolder)) {
    clips_.insert(name);
    // "a.wav" beside "a.ogg" returns "a" twice, while clips_ holds it once.
    names.push_back(name);
  }
  return names;
}

void NullAudio::PlayOneShot(const std::string& name, float volume) {
  if (clips_.count(name)) played_.push_back({name, volume});
}

void NullAudio::PlayMusic(const std::string& name, float volume) {
  if (clips_.count(name)) music_ = name;
}

float NullAudio::MixerDb(const std::string& parameter) const {
  auto it = mixer_.find(parameter);
  return it == mixer_.end() ? 0.f : it->second;
}

}  // namespace mw
