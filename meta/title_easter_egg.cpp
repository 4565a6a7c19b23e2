/*
 * Counts correct touches in progress and, at the last cloud, stores the unlock and offers the
 * level. A touch out of order clears the whole run.
 */
#include "meta/title_easter_egg.h"

#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "meta/level_summary.h"
#include "meta/message_manager.h"
#include "platform/log.h"

namespace mw {

void TitleEasterEgg::CloudTouch(int id) {
  const int next = progress + 1;
  // After cloud 2 only cloud 3 is accepted. Touching cloud 0 then resets without starting a new
  // run, and after cloud 6 the next touch resets whatever its id.
  if (next < 0 || next > kClouds - 1 || id != next) {
    Reset();
    return;
  }
  progress = id;
  SetCloud(id);
  if (id == kClouds - 1) Activated();
}

void TitleEasterEgg::Reset() {
  for (UAnimObject* cloud : clouds)
    if (cloud) cloud->SetState("normal");
  progress = -1;
}

void TitleEasterEgg::SetCloud(int id) {
  if (id >= 0 && id < static_cast<int>(clouds.size()) && clouds[id]) clouds[id]->SetState("easter_egg");
}

void TitleEasterEgg::Activated() {
  std::string text;
  if (Prefs::GetBool(kKey, false)) {
    text = "You have already unlocked this level.";
  } else {
    Prefs::SetBool(kKey, true);
    text = "You have unlocked secret level!";
  }
  if (!MessageManager::mm) return;
  // The copied pointer keeps the level alive for the button, even if this component is gone by
  // then.
  std::shared_ptr<LevelData> level = reward;
  MessageManager::mm->ShowActionText(
      "Easter egg found!", text, "Play the level!",
      [level] {
        if (level)
          LevelSummary::OpenClick(level);
        else
          Log::Error("TitleEasterEgg: no hidden level is set");
      },
      true, true);
}

}  // namespace mw
