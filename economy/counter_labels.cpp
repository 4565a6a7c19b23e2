// The visible half of the inventory: counter labels that show the visual counts, and the
// reward particles that carry a reward to its counter. The true count is credited (and
// saved) before anything flies; each landing particle moves the visual count on.
#include <string>
#include <vector>

#include "economy/item_manager.h"
#include "framework/uanim.h"
#include "framework/umath.h"
#include "framework/uutil.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

namespace {

// The counter types in the order a full refresh walks them.
constexpr ItemType kLabelOrder[] = {ItemType::Gems,        ItemType::Keys,       ItemType::Life,
                                    ItemType::RevealOne,   ItemType::Reveal50,   ItemType::RevealOneKW,
                                    ItemType::Reveal50KW,  ItemType::RemoveExtra};

// A booster at zero shows an enlarged plus sign in place of the number; a count of 3 shows "3".
std::string BoosterText(int32_t visual) { return visual == 0 ? "<size=150%>+</size>" : std::to_string(visual); }

}  // namespace

// Each type in kLabelOrder needs a case here, because ClearLabels uses the result without a null
// check. Types without a counter give null, and the other callers stop on that.
ItemManager::LabelRegistry* ItemManager::Registry(ItemType type) {
  switch (type) {
    case ItemType::Gems: return &GemLabels;
    case ItemType::Keys: return &KeyLabels;
    case ItemType::Life: return &LifeLabels;
    case ItemType::RevealOne: return &RevealOneLabels;
    case ItemType::Reveal50: return &Reveal50Labels;
    case ItemType::RevealOneKW: return &RevealOneKWLabels;
    case ItemType::Reveal50KW: return &Reveal50KWLabels;
    case ItemType::RemoveExtra: return &RemoveExtraLabels;
    default: return nullptr;
  }
}

void ItemManager::ClearLabels() {
  for (ItemType type : kLabelOrder) Registry(type)->clear();
}

// Gives 0 without an inventory or for a type without a visual count, so the text builders below
// need no checks of their own.
int32_t ItemManager::VisualOf(ItemType type) {
  if (!im) return 0;
  int32_t* f = im->VisualField(type);
  return f ? *f : 0;
}

// --- counter texts

std::string ItemManager::GemsSTR() { return "<sprite name=gems>" + std::to_string(VisualOf(ItemType::Gems)); }
std::string ItemManager::KeysSTR() { return "<sprite name=keys1>" + std::to_string(VisualOf(ItemType::Keys)); }

std::string ItemManager::LivesSTR() {
  const int32_t visual = VisualOf(ItemType::Life);
  const int32_t max = livesMax();
  std::string counts = std::to_string(visual) + "/" + std::to_string(max) + "<sprite name=hearth>";
  // The countdown shows only while the timer runs and the visual count is below the maximum: 3 of
  // 5 lives reads as the green time, then " - 3/5". The visual count decides, so lives still in
  // flight count as missing.
  if (lifeRegainTimer > 0 && visual < max)
    return "<color=green>" + UUtil::SecsToTime(lifeRegainTimer, TimeFormat::mmss) + "</color> - " + counts;
  return counts;
}

std::string ItemManager::RevealOneSTR() { return BoosterText(VisualOf(ItemType::RevealOne)); }
std::string ItemManager::RevealOneKWSTR() { return BoosterText(VisualOf(ItemType::RevealOneKW)); }
std::string ItemManager::Reveal50STR() { return BoosterText(VisualOf(ItemType::Reveal50)); }
std::string ItemManager::Reveal50KWSTR() { return BoosterText(VisualOf(ItemType::Reveal50KW)); }
std::string ItemManager::RemoveExtraSTR() { return BoosterText(VisualOf(ItemType::RemoveExtra)); }

std::string ItemManager::ParticleSpriteTag(ItemType type) { return Item::SpriteTag(type).value_or(""); }

ItemManager::LabelRegistry* ItemManager::GetItemLabels(ItemType type, std::string& normal, std::string& extended) {
  // Both texts are left untouched when the type has no registry, so callers have to test the
  // returned pointer first. For lives the short form is "3/5"; for a booster at zero the short
  // form is "0" and the extended form the plus sign.
  LabelRegistry* registry = Registry(type);
  if (!registry) return nullptr;
  const std::string visual = std::to_string(VisualOf(type));
  switch (type) {
    case ItemType::Gems:
      normal = visual;
      extended = GemsSTR();
      break;
    case ItemType::Keys:
      normal = visual;
      extended = KeysSTR();
      break;
    case ItemType::Life:
      normal = visual + "/" + std::to_string(livesMax());
      extended = LivesSTR();
      break;
    default:
      normal = visual;
      extended = BoosterText(VisualOf(type));
      break;
  }
  return registry;
}

// --- registration

void ItemManager::AddLabel(Label* tmp, Node* tr, ItemType type, bool extended) {
  // The label's node is required because its reference is what later tells UpdateLabel that the
  // label is gone. Entries are keyed by the label's address, so adding the same label again under
  // one type replaces its entry.
  if (!tmp || !tr || !tmp->node()) {
    Log::Error("TMP OR TR == NULL");
    return;
  }
  std::string normal, extendedText;
  LabelRegistry* registry = GetItemLabels(type, normal, extendedText);
  if (!registry) return;
  (*registry)[reinterpret_cast<std::uintptr_t>(tmp)] = ValueLabel{tmp, tmp->node()->ref(), tr->ref(), extended};
  // Written at once, so a new counter is right before the next change of its value.
  tmp->SetText(extended ? extendedText : normal);
}

// Uses the pointer only as a key and never reads through it. The type must be the one the label
// was added under; an unknown label is ignored.
void ItemManager::RemoveLabel(Label* tmp, ItemType type) {
  if (LabelRegistry* registry = Registry(type)) registry->erase(reinterpret_cast<std::uintptr_t>(tmp));
}

void ItemManager::UpdateLabel(ItemType type, bool animate) {
  // Both texts are built once and shared by all labels of the type.
  std::string normal, extended;
  LabelRegistry* registry = GetItemLabels(type, normal, extended);
  if (!registry) return;
  for (auto it = registry->begin(); it != registry->end();) {
    ValueLabel& v = it->second;
    // A panel destroyed without removing its counter must not be written to.
    if (!v.tmpNode || v.tmpNode->destroyed()) {
      // Erasing yields the next entry, so this path must skip the increment at the end of the
      // loop.
      it = registry->erase(it);
      continue;
    }
    v.tmp->SetText(v.extended ? extended : normal);
    // The extended life counter ticks every second; it would never stop pulsing.
    if (animate && !(type == ItemType::Life && v.extended) && im && v.tr) {
      // The animation outlives this pass and perhaps the entry, so it takes its own copies of the
      // reference and the curve. The reference is resolved on each step, and a destroyed node is
      // skipped.
      NodeRef tr = v.tr;
      AnimationCurve curve = im->textChange;
      UAnim::CustomAnim(
          im->node(),
          [tr, curve](float t) {
            if (Node* n = tr.get()) n->scale = curve.Evaluate(t);
          },
          nullptr, false, 0.5f);
    }
    ++it;
  }
}

// --- visual counts

bool ItemManager::AddVisual(ItemType type, int32_t value) {
  // Changes only what the counters show; the true count is credited elsewhere. Without an
  // inventory, or for a type without a visual count, nothing changes and the result is false.
  ItemManager* m = Require("a visual count");
  if (!m || !m->VisualField(type)) return false;
  int32_t* visual = m->VisualField(type);
  *visual = SaturatingAdd(*visual, value);
  UpdateLabel(type, true);
  PlaySound("value_add");
  return true;
}

void ItemManager::AddVisualGems(int32_t value) { AddVisual(ItemType::Gems, value); }
void ItemManager::AddVisualKeys(int32_t value) { AddVisual(ItemType::Keys, value); }
void ItemManager::AddVisualLives(int32_t value) { AddVisual(ItemType::Life, value); }
void ItemManager::AddVisualRevealOne(int32_t value) { AddVisual(ItemType::RevealOne, value); }
void ItemManager::AddVisualRevealOneKW(int32_t value) { AddVisual(ItemType::RevealOneKW, value); }
void ItemManager::AddVisualReveal50(int32_t value) { AddVisual(ItemType::Reveal50, value); }
void ItemManager::AddVisualReveal50KW(int32_t value) { AddVisual(ItemType::Reveal50KW, value); }
void ItemManager::AddVisualRemoveExtra(int32_t value) { AddVisual(ItemType::RemoveExtra, value); }

void ItemManager::UpdateVisualValues() {
  Log::Info("Update Visual Values");
  // Has to run before the labels, which are then rewritten from the visual counts without a pulse.
  Deserialize();
  for (ItemType type : kLabelOrder) UpdateLabel(type, false);
}

// --- reward particles

std::unique_ptr<Node> ItemManager::MakeParticle() const {
  // A supplied factory takes precedence. The fallback does not wrap, so the icon and its number
  // stay on one line.
  if (expObj) return expObj();
  auto particle = std::make_unique<Node>("ValueParticle");
  particle->SetSize({160, 80});
  Label* label = particle->AddComponent<Label>("", 56.f);
  label->wrap = false;
  return particle;
}

// Splits the reward, stores it if asked, then sends one particle per part to the counter. Callers
// that store the count themselves, as WordObject does for keys, pass serialize as false so that it
// is not credited twice.
void ItemManager::ValueExplosion(Node* start, Node* target, ItemType item, int count, bool serialize,
                                 std::optional<int> maxCountOverride, bool sound) {
  const std::string tag = ParticleSpriteTag(item);
  if (tag.empty()) return;  // no counter, nothing to credit
  // Each part belongs to one particle. If 10 splits into 4, 3 and 3 and they land in that order,
  // the counter has risen by 4, 7 and finally 10.
  const std::vector<int> parts = UMath::RandomSplitToArray(count, maxCountOverride.value_or(maxCount));
  // Saved before the first particle moves: closing the game mid-flight loses nothing.
  if (serialize) SetCount(item, SaturatingAdd(CountOf(item), count), false);

  // The particles become siblings of the target, so it needs a parent. Without one the whole sum
  // goes to the counter in one step, and the reward still shows.
  if (!start || !target || !target->parent()) {
    Log::Error("<color=red>ValueExplosion: </color>no start or target for " + ItemTypeName(item) +
               "; the counter is updated at once");
    AddVisual(item, UMath::Sum(parts));
    UpdateLabel(item, false);
    return;
  }

  std::vector<Node*> particles;
  particles.reserve(parts.size());
  for (int part : parts) {
    std::unique_ptr<Node> particle = MakeParticle();
    // A part of 1 shows just the icon; larger parts add their number. A factory particle without a
    // label flies as it is.
    if (Label* label = particle->GetComponent<Label>())
      label->SetText(part < 2 ? tag : tag + std::to_string(part));
    // Keeps particles in the same order as parts, since the landing callback finds its amount by
    // index.
    particles.push_back(target->parent()->AddChild(std::move(particle)));
  }
  if (sound) PlaySound("value_explosion");

  Engine* engine = Engine::Get();
  const bool menu = engine && engine->activeScene() == "Menu";
  // The callbacks run after this method has returned, so parts is captured by value. Each landing
  // adds its share with a pulse and a sound; the closing callback rewrites the labels once more
  // without either.
  UAnim::ParticleExplosionToTarget(
      node(), particles, start, target, forceTF, dragTF, boundTF, sizeTF, menu ? forceMenu : forceGame, duration,
      [parts, item](int i) { AddVisual(item, parts[static_cast<size_t>(i)]); },
      [item] { UpdateLabel(item, false); }, particleSeed);
}

}  // namespace mw
