/*
 * Fills each wheel slot with a drawn reward bundle when the component is enabled, turns the wheel
 * through the SpinState phases and pays the slot whose label lies nearest the pointer tip once it
 * stops. Update passes game time to Motion, which steps the phases and calls AchievePrice at the
 * end. Spin and Spin2X act only in Idle, and OnEnable is what returns a finished wheel there. The
 * bundles sit in the static rewards, which all wheels share, so a payment uses whatever
 * SetRandomRewards drew last.
 */
#include "meta/spinner.h"

#include <cmath>
#include <limits>

#include "core/booster_panel.h"
#include "economy/item_manager.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "framework/seeded_random.h"
#include "framework/uanim_object.h"
#include "framework/umath.h"
#include "services/ad_manager.h"
#include "meta/level_cleared.h"
#include "meta/quiz_content.h"
#include "meta/gift_box.h"
#include "meta/quiz_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

bool InMenu() {
  Engine* e = Engine::Get();
  return e && e->activeScene() == "Menu";
}

// A merged total below 2 shows the bare sprite tag, while an unmerged count is written out even
// when it is 1.
std::string Line(const std::string& img, int count, bool merged) {
  return merged && count < 2 ? img : img + std::to_string(count);
}

}  // namespace

// The curve starts at 0.04 rather than 0, so with the default amplitude of 720 the waiting wheel
// creeps at 28.8 degrees per second.
SpinAnimData SpinAnimData::Default() {
  SpinAnimData d;
  d.spinSpeed = AnimationCurve({{0, 0.04f, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  d.pointerAng = AnimationCurve({{0, 0, 0, 0}, {0.08f, 1, 0, 0}, {0.3f, 0, 0, 0}, {1, 0, 0, 0}});
  // Motion evaluates this curve at angle / 45 + 0.25, which runs far outside 0..1 and goes
  // negative as the angle falls, so both ends have to repeat.
  d.pointerAng.preWrapMode = d.pointerAng.postWrapMode = WrapMode::Loop;
  d.sizeChange = AnimationCurve({{0, 1, 0, 0}, {0.45f, 1.35f, 0, 0}, {1, 1, 0, 0}});
  return d;
}

// isQuiz must be set before the component is enabled, because OnEnable draws the slots from this
// table.
const RewardRandomization& Spinner::Table() const {
  const RemoteData& d = Remote::data();
  return isQuiz ? d.challengeSpin : d.freeSpin;
}

std::string Spinner::SlotText(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// --- opening

void Spinner::OnEnable() {
  if (gems && !gemLabel_) {
    ItemManager::AddLabel(gems, gems->node(), ItemType::Gems, false);
    gemLabel_ = true;
  }
  for (auto [label, type] : counters)
    if (label) ItemManager::AddLabel(label, label->node(), type, false);
  BoosterPanel::ShowAll();
  if (spin) spin->interactable = true;
  if (spin2x) spin2x->interactable = true;
  const bool ready = ADManager::IsReady(kDoubleAdvert);
  if (notAvailable) notAvailable->node()->SetActive(!ready);
  // A new opening is a new spin: the wheel waits again.
  spinState = SpinState::Idle;
  sTime = -1;
  time = 0;
  winner_ = -1;
  SetRandomRewards();
}

// A destroy after a disable runs this again; gemLabel_ makes sure the gems label is taken off once
// per registration.
void Spinner::OnDisable() {
  if (gems && gemLabel_) ItemManager::RemoveLabel(gems, ItemType::Gems);
  gemLabel_ = false;
  for (auto [label, type] : counters)
    if (label) ItemManager::RemoveLabel(label, type);
}

void Spinner::OnDestroy() { OnDisable(); }

void Spinner::SetRandomRewards() {
  const RewardRandomization& table = Table();
  // The seeds drawn from this generator reach only the reward counts; the number of draws and the
  // kind are picked by UMath without it.
  SeededRandom generator(rewardSeed ? *rewardSeed : SeededRandom::ClockSeed());
  const size_t slots = reward_texts.size();
  rewards.assign(slots, {});
  lines_.assign(slots, {});
  labelScale_.assign(slots, 1);
  for (size_t s = 0; s < slots; ++s) {
    // The selected index is one less than the number of draws: index 0 means one draw, index 2
    // three. A negative result also ends up as one draw, so no slot goes without a try.
    const int draws = std::max(UMath::WeigtedRandomSelection(table.rewardDrawCountProp), 0) + 1;
    std::vector<Item>& items = rewards[s];
    std::vector<std::string>& lines = lines_[s];
    for (int d = 0; d < draws; ++d) {
      const int seed = generator.Next();
      std::string img;
      int count = 0;
      Item item = GetRandomReward(table, seed, img, count);
      // Skipped before either list grows, which keeps items[k] and lines[k] about the same reward.
      if (item.type == ItemType::None) continue;
      bool merged = false;
      for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].type != item.type) continue;
        // A kind appears at most once per slot: 10 gems followed by 15 gems become one item of 25
        // with one rewritten line. The sum saturates instead of overflowing.
        items[k].count = SaturatingAdd(items[k].count, count);
        Log::Info("rew double! : " + std::to_string(items[k].count));
        lines[k] = Line(img, items[k].count, true);
        merged = true;
        break;
      }
      if (!merged) {
        items.push_back(item);
        lines.push_back(Line(img, count, false));
      }
    }
    if (reward_texts[s]) reward_texts[s]->SetText(SlotText(lines));
  }
}

// Picks a kind by weight, then a count from that kind's range using the seed. The count is
// returned twice, in the item and through the reference, and imgID receives the sprite tag for the
// label.
Item Spinner::GetRandomReward(const RewardRandomization& t, int seed, std::string& imgID, int& count) {
  struct Kind {
    ItemType type;
    float freq;
    const Range* range;
    const char* img;
  };
  const Kind kinds[] = {{ItemType::Gems, t.gemFreq, &t.gemRange, "<sprite name=gems>"},
                        {ItemType::Keys, t.keyFreq, &t.keyRange, "<sprite name=keys1>"},
                        {ItemType::RemoveExtra, t.removeExtraFreq, &t.removeExtraRange, "<sprite name=re>"},
                        {ItemType::RevealOne, t.revealOneFreq, &t.revealOneRange, "<sprite name=r1>"},
                        {ItemType::RevealOneKW, t.revealOneKWFreq, &t.revealOneKWRange, "<sprite name=r1kw>"},
                        {ItemType::Reveal50, t.reveal50Freq, &t.reveal50Range, "<sprite name=r50>"}};
  std::vector<float> weights;
  // Weights are pushed in the order of kinds, so the chosen index is valid for both lists.
  for (const Kind& k : kinds) weights.push_back(k.freq);
  const int chosen = UMath::WeigtedRandomSelection(weights);
  if (chosen < 0 || chosen >= static_cast<int>(std::size(kinds))) {
    Log::Error("Spinner - a reward table without weights");
    count = 0;
    imgID.clear();
    return {};
  }
  const Kind& k = kinds[chosen];
  // lround goes to the nearest whole number, so 2.6 pays 3 where a plain cast would pay 2.
  count = static_cast<int>(std::lround(k.range->GetRandom(seed)));
  imgID = k.img;
  return Item{k.type, count};
}

// --- spinning

void Spinner::DisableClose() {
  if (InMenu() && QuizManager::qm) QuizManager::qm->SetExitButtons(false);
}

void Spinner::Spin() {
  if (spinState != SpinState::Idle) return;  // one spin per opening
  DisableClose();
  if (spin) spin->interactable = false;
  if (spin2x) spin2x->interactable = false;
  spinState = SpinState::Accelerate;
  // Accelerate and Randomization are both timed from this stamp; Motion replaces it when SlowDown
  // begins.
  sTime = static_cast<float>(Clock::Get().time());
  randTime = animData.randTime.GetRandom();
}

// The state stays Idle while the advert runs; the spin itself starts from the callback of
// DoubleRewards, after the labels have pulsed.
void Spinner::Spin2X() {
  if (spinState != SpinState::Idle) return;
  DisableClose();
  // The wheel's node may be gone by the time the advert ends, so the callback checks this
  // reference before it touches the spinner.
  NodeRef self = node()->ref();
  // Not watched (failed or closed early): the wheel stays ready and the panel can be left again.
  auto restoreExits = [] {
    if (InMenu() && QuizManager::qm) QuizManager::qm->SetExitButtons(true);
  };
  ADManager::ShowAd(
      [this, self] {
        if (self.get()) DoubleRewards([this] { Spin(); });
      },
      kDoubleAdvert, restoreExits, restoreExits);
}

void Spinner::DoubleRewards(std::function<void()> callback) {
  for (size_t s = 0; s < rewards.size(); ++s) {
    std::vector<std::string> lines;
    for (Item& item : rewards[s]) {
      // The line is built while the item still holds its single amount, since the prefix already
      // says 2x. Doubling first would make the label promise four times the draw.
      lines.push_back(std::string(kDoublePrefix) + item.ToString());
      item.count *= 2;
    }
    if (s < lines_.size()) lines_[s] = lines;
    if (s < reward_texts.size() && reward_texts[s]) reward_texts[s]->SetText(SlotText(lines));
  }
  std::vector<NodeRef> labels;
  std::vector<float> bases;
  for (Label* l : reward_texts) {
    // Empty slots still get an entry, so labels and bases keep the same index.
    labels.push_back(l ? l->node()->ref() : NodeRef());
    bases.push_back(l ? l->node()->scale : 1.f);
  }
  // The curve is copied so the animation needs nothing from the spinner. It multiplies each
  // label's own scale and ends at 1 by default, which brings the label back to its starting size.
  AnimationCurve curve = animData.sizeChange;
  UAnim::CustomAnim(
      node(),
      [labels, bases, curve](float t) {
        for (size_t i = 0; i < labels.size(); ++i)
          if (Node* n = labels[i].get()) n->scale = bases[i] * curve.Evaluate(t);
      },
      std::move(callback), false, 0.6f);
}

void Spinner::Update() {
  const Clock& c = Clock::Get();
  // Scaled time is used here and in Spin, so a timeScale of 0 freezes the wheel without losing its
  // place in the phase.
  Motion(static_cast<float>(c.time()), c.deltaTime());
}

// tau is the position on the spinSpeed curve: 0 while idle, rising to 1 in Accelerate, held at 1
// in Randomization and running from 1 to 2 in SlowDown.
void Spinner::Motion(float now, float dt) {
  if (spinState == SpinState::Result) return;
  float tau = 0;
  switch (spinState) {
    case SpinState::Idle:
      tau = 0;
      break;
    case SpinState::Accelerate:
      // A duration of zero counts as finished at once, which avoids dividing by it.
      tau = animData.accelerateTime > 0 ? (now - sTime) / animData.accelerateTime : 1;
      if (tau >= 1) {
        tau = 1;
        spinState = SpinState::Randomization;
      }
      break;
    case SpinState::Randomization:
      tau = 1;
      // With accelerateTime 1 and randTime 1.5, slowing down starts once more than 2.5 seconds
      // have passed since Spin.
      if (now - sTime - animData.accelerateTime - randTime > 0) {
        spinState = SpinState::SlowDown;
        sTime = now;
      }
      break;
    case SpinState::SlowDown: {
      const float f = animData.slowDownTime > 0 ? (now - sTime) / animData.slowDownTime : 1;
      // With slowDownTime 3, half of it gone gives f = 0.5 and tau = 1.5. The cap keeps a late
      // frame from running past the end of the curve.
      tau = 1 + std::min(f, 1.f);
      if (f >= 1) {
        // Result is set before paying, and Motion returns at once in that state, so the prize is
        // paid a single time. The angle is not moved in this frame, so the winner is measured
        // where the wheel was last placed.
        spinState = SpinState::Result;
        time = tau;
        AchievePrice();
        return;
      }
      break;
    }
    case SpinState::Result:
      return;
  }
  time = tau;
  delta = animData.amplitude * animData.spinSpeed.Evaluate(tau) * dt;
  angle -= delta;
  // Kept within one turn so the angle never loses precision over a long idle.
  if (angle < -360.f || angle > 360.f) angle = std::fmod(angle, 360.f);
  if (spinner) spinner->rotation = angle;
  // With the default curve the pointer swings up to 40 degrees. At an angle of -7.65 the argument
  // is -0.17 + 0.25 = 0.08, the curve's peak.
  if (pointer) pointer->rotation = 40 * animData.pointerAng.Evaluate(angle / 45 + 0.25f);
}

// --- the result

int Spinner::WinningSlot() const {
  if (reward_texts.empty() || !pointer) return -1;
  const Affine m = pointer->LocalToWorld();
  const Vec2 at = m.Apply({0, 0});
  // Subtracting the transformed origin leaves only the direction of the pointer's local down axis.
  Vec2 dir = m.Apply({0, -1}) - at;
  const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  // Normalizing makes tipLength independent of the pointer's scale. With a zero length the tip
  // falls on the pointer's origin.
  if (len > 0) dir = {dir.x / len, dir.y / len};
  const Vec2 tip{at.x + dir.x * tipLength, at.y + dir.y * tipLength};
  int best = -1;
  float bestD = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < reward_texts.size(); ++i) {
    if (!reward_texts[i]) continue;
    const Vec2 p = reward_texts[i]->node()->WorldPosition();
    const float d = (p.x - tip.x) * (p.x - tip.x) + (p.y - tip.y) * (p.y - tip.y);
    // A hair's width counts as equal, so a pointer between two labels pays the lower slot.
    if (d + 0.01f < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Spinner::AchievePrice() {
  winner_ = WinningSlot();
  // Without a winner nothing is paid and the spin is not marked as paid. Past this point the label
  // is not null, because WinningSlot skips empty ones.
  if (winner_ < 0) return;
  Label* label = reward_texts[static_cast<size_t>(winner_)];
  const std::vector<Item> items =
      winner_ < static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(winner_)] : std::vector<Item>{};
  // The prize and the mark that it is paid are saved in this one frame (one set on the disk),
  // so a close at any instant pays it once.
  if (isQuiz)
    QuizManager::WheelPaid();
  else
    GiftBox::FreeSpinPaid();
  GetRewards(items, label->node());
  // The winning slot swells while its rewards fly; the reward view follows once it was seen.
  NodeRef slot = label->node()->ref();
  const float base = label->node()->scale;
  AnimationCurve pulse = animData.sizeChange;
  UAnim::CustomAnim(node(), [slot, base, pulse](float t) {
    if (Node* n = slot.get()) n->scale = base * pulse.Evaluate(t);
  }, {}, false, kResultPause);
  if (!isQuiz) return;
  // The text is copied now, so the delayed call depends on neither the label nor the spinner.
  const std::string text = label->text();
  UAnim::TimedCallback(node(), [text] {
    if (QuizManager::qm) QuizManager::qm->OpenReward(text);
  }, kResultPause);
}

void Spinner::GetRewards(const std::vector<Item>& items, Node* start) {
  for (const Item& item : items) {
    Node* target = nullptr;
    // A target set for this wheel comes first; the switch is a fallback for kinds with no entry or
    // a null one.
    if (auto own = targets.find(item.type); own != targets.end()) target = own->second;
    if (!target) switch (item.type) {
      case ItemType::Gems: target = gemsTR; break;
      case ItemType::Keys: target = keys; break;
      case ItemType::RevealOne: target = BoosterPanel::r1TR(); break;
      case ItemType::RevealOneKW: target = BoosterPanel::r1KWTR(); break;
      case ItemType::Reveal50: target = BoosterPanel::r50TR(); break;
      case ItemType::RemoveExtra: target = BoosterPanel::reTR(); break;
      default: break;
    }
    // Without an item manager instance there is no burst, and the amount is added straight to the
    // stored count, saturating at the limit.
    if (ItemManager::im)
      ItemManager::im->ValueExplosion(start, target, item.type, item.count, true, std::nullopt, true);
    else
      ItemManager::SetCount(item.type, SaturatingAdd(ItemManager::CountOf(item.type), item.count), true);
  }
  // The quiz wheel goes on to its reward view from AchievePrice, so only the free spin closes its
  // own panel and, half a second later, the boosters.
  if (isQuiz) return;
  UAnim::TimedCallback(node(), [this] {
    if (panel) panel->ChangeState("disabled", 0.6f);
  }, 1.5f);
  // The panel's own node goes inactive with it; the closing of the boosters must outlive that.
  Node* host = panel && panel->node()->parent() ? panel->node()->parent() : node();
  UAnim::TimedCallback(host, [] { BoosterPanel::TryClose(); }, 2.f);
}

}  // namespace mw
