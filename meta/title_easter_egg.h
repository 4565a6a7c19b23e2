#pragma once
// The clouds around the menu's title: touched in order 0 to 6 they open a hidden level.
#include <memory>
#include <vector>

#include "platform/node.h"

namespace mw {

class LevelData;
class UAnimObject;

class TitleEasterEgg : public Component {
 public:
  static constexpr const char* kKey = "title_easter_egg";
  static constexpr int kClouds = 7;

  std::vector<UAnimObject*> clouds;  // "normal", "easter_egg"
  int progress = -1;                 // the last cloud touched in order
  std::shared_ptr<LevelData> reward;

  void CloudTouch(int id);
  void Reset();
  void SetCloud(int id);
  void Activated();
};

}  // namespace mw
