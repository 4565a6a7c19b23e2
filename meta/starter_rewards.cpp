/*
 * Reads the remote settings anew on each call and keeps no copy, and looks up value packs by id to
 * activate or show them. An unknown id is logged as an error and changes nothing.
 */
#include "meta/starter_rewards.h"

#include "economy/remote.h"
#include "economy/value_pack_data.h"
#include "platform/log.h"

namespace mw {

std::string StarterRewards::PreorderEndDate() { return Remote::GetString("preorder_end_date").value_or(""); }
Items StarterRewards::PreorderReward() { return Remote::data().preorderReward; }
Items StarterRewards::StartReward() { return Remote::data().startReward; }

bool StarterRewards::ActivateTimerOffer(const std::string& valuePackId, std::string* typeName) {
  // The pointer must not be null. Clearing first keeps a caller's earlier text from passing for a
  // time frame name.
  typeName->clear();
  ValuePackData* vp = Remote::GetValuePack(valuePackId);
  if (!vp) {
    Log::Error("ValuePack not found: " + valuePackId);
    return false;
  }
  if (vp->timeFrameType != ValuePackData::TimeFrameType::Timer) {
    *typeName = ValuePackData::TypeName(vp->timeFrameType);
    return false;
  }
  vp->Activate();
  return true;
}

void StarterRewards::ShowOffer(const std::string& valuePackId) {
  if (ValuePackData* vp = Remote::GetValuePack(valuePackId))
    vp->Show();
  else
    Log::Error("ValuePack not found: " + valuePackId);
}

}  // namespace mw
