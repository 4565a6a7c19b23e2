#include "economy/item_manager.h"

#include <string>
#include <string_view>

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/player_stats.h"
#include "framework/text_format.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "services/analytics.h"

namespace mw {

namespace {

// The order of the counts in the items file.
constexpr ItemType kFileOrder[] = {ItemType::Gems,        ItemType::Life,     ItemType::Keys,
                                   ItemType::RevealOne,   ItemType::RevealOneKW, ItemType::Reveal50,
                                   ItemType::Reveal50KW,  ItemType::RemoveExtra};

const char* CountLogPrefix(ItemType type) {
  switch (type) {
    case ItemType::Gems: return "<color=white>Gem Count: ";
    case ItemType::Life: return "<color=white>Life Count: ";
    case ItemType::RevealOne: return "<color=white>RevealOne Count: ";
    case ItemType::RevealOneKW: return "<color=white>RevealOneKW Count: ";
    case ItemType::Reveal50: return "<color=white>Reveal50 Count: ";
    case ItemType::Reveal50KW: return "<color=white>Reveal50KW Count: ";
    case ItemType::RemoveExtra: return "<color=white>RemoveExtra Count: ";
    default: return "";
  }
}

bool IsBooster(ItemType type) {
  switch (type) {
    case ItemType::RevealOne:
    case ItemType::RevealOneKW:
    case ItemType::Reveal50:
    case ItemType::Reveal50KW:
    case ItemType::RemoveExtra: return true;
    default: return false;
  }
}

}  // namespace

ItemManager::ItemManager() {
  textChange = AnimationCurve({{0, 1, 0, 0}, {0.25f, 1.25f, 0, 0}, {1, 1, 0, 0}});
  forceTF = AnimationCurve::EaseInOut(0, 0, 0.35f, 1);
  dragTF = AnimationCurve::EaseInOut(0, 0, 1, 1);
  boundTF = AnimationCurve::EaseInOut(0.15f, 0, 1, 1);
  sizeTF = AnimationCurve({{0, 0.4f, 0, 0}, {0.2f, 1.15f, 0, 0}, {1, 0.8f, 0, 0}});
}

// --- access

ItemManager* ItemManager::Require(const char* what) {
  if (!im) Log::Error(std::string("<color=red>ItemManager: </color>no inventory for ") + what);
  return im;
}

int32_t* ItemManager::TrueField(ItemType type) {
  switch (type) {
    case ItemType::Gems: return &gems;
    case ItemType::Life: return &lives;
    case ItemType::Keys: return &keys;
    case ItemType::RevealOne: return &revealOne;
    case ItemType::RevealOneKW: return &revealOneKW;
    case ItemType::Reveal50: return &reveal50;
    case ItemType::Reveal50KW: return &reveal50KW;
    case ItemType::RemoveExtra: return &removeExtra;
    default: return nullptr;
  }
}

int32_t* ItemManager::VisualField(ItemType type) {
  switch (type) {
    case ItemType::Gems: return &gemsVisual;
    case ItemType::Life: return &livesVisual;
    case ItemType::Keys: return &keysVisual;
    case ItemType::RevealOne: return &revealOneVisual;
    case ItemType::RevealOneKW: return &revealOneKWVisual;
    case ItemType::Reveal50: return &reveal50Visual;
    case ItemType::Reveal50KW: return &reveal50KWVisual;
    case ItemType::RemoveExtra: return &removeExtraVisual;
    default: return nullptr;
  }
}

int32_t ItemManager::CountOf(ItemType type) {
  if (!im) return 0;
  int32_t* f = im->TrueField(type);
  return f ? *f : 0;
}

int32_t ItemManager::GemCount() { return CountOf(ItemType::Gems); }
int32_t ItemManager::KeysCount() { return CountOf(ItemType::Keys); }
int32_t ItemManager::LivesCount() { return CountOf(ItemType::Life); }
int32_t ItemManager::RevealOneCount() { return CountOf(ItemType::RevealOne); }
int32_t ItemManager::RevealOneKWCount() { return CountOf(ItemType::RevealOneKW); }
int32_t ItemManager::Reveal50Count() { return CountOf(ItemType::Reveal50); }
int32_t ItemManager::Reveal50KWCount() { return CountOf(ItemType::Reveal50KW); }
int32_t ItemManager::RemoveExtraCount() { return CountOf(ItemType::RemoveExtra); }

int32_t ItemManager::livesMax() {
  if (hooks.RemoteLivesMax)
    if (std::optional<int32_t> v = hooks.RemoteLivesMax()) return *v;
  return kDefaultLivesMax;
}

// --- setters

void ItemManager::StoreCount(ItemType type, int32_t value, bool updateVisible) {
  *TrueField(type) = value;
  if (updateVisible) {
    *VisualField(type) = value;
    UpdateLabel(type, true);
  }
  if (type == ItemType::Gems) GemChangeEvent.Invoke();
  if (type == ItemType::Keys) KeyChangeEvent.Invoke();
  Serialize();
}

bool ItemManager::SetCount(ItemType type, int32_t value, bool updateVisible) {
  ItemManager* m = Require("a count change");
  if (!m || !m->TrueField(type)) return false;
  if (type == ItemType::Keys) {
    const int32_t old = m->keys;
    if (value > old)
      Log::Info("<color=green>ADD KEYS: </color>" + std::to_string(value - old) + " - TOT: " + std::to_string(value));
    else
      Log::Info("<color=red>REMOVE KEYS: </color>" + std::to_string(old - value) + " - TOT: " + std::to_string(value));
    m->StoreCount(type, value, updateVisible);
    if (value > old) Notification::TestLevelUnlockPossibleNotification(old, value);
    return true;
  }
  m->StoreCount(type, value, updateVisible);
  Log::Info(std::string(CountLogPrefix(type)) + std::to_string(value) + "</color>");
  return true;
}

void ItemManager::SetGems(int32_t value, bool updateVisible) { SetCount(ItemType::Gems, value, updateVisible); }
void ItemManager::SetKeys(int32_t value, bool updateVisible) { SetCount(ItemType::Keys, value, updateVisible); }
void ItemManager::SetLives(int32_t value, bool updateVisible) { SetCount(ItemType::Life, value, updateVisible); }
void ItemManager::SetRevealOne(int32_t value, bool updateVisible) {
  SetCount(ItemType::RevealOne, value, updateVisible);
}
void ItemManager::SetRevealOneKW(int32_t value, bool updateVisible) {
  SetCount(ItemType::RevealOneKW, value, updateVisible);
}
void ItemManager::SetReveal50(int32_t value, bool updateVisible) {
  SetCount(ItemType::Reveal50, value, updateVisible);
}
void ItemManager::SetReveal50KW(int32_t value, bool updateVisible) {
  SetCount(ItemType::Reveal50KW, value, updateVisible);
}
void ItemManager::SetRemoveExtra(int32_t value, bool updateVisible) {
  SetCount(ItemType::RemoveExtra, value, updateVisible);
}

// --- the items file

void ItemManager::Serialize() {
  ItemManager* m = Require("saving the items file");
  if (!m) return;
  std::string text;
  for (ItemType type : kFileOrder) text += std::to_string(*m->TrueField(type)) + "\n";
  Storage::Get().Write(ItemFilePath(), text);
}

void ItemManager::Deserialize() {
  ItemManager* m = Require("loading the items file");
  if (!m) return;
  for (ItemType type : kFileOrder) *m->TrueField(type) = 0;
  m->lives = kStartLives;
  if (std::optional<std::string> text = Storage::Get().Read(ItemFilePath())) {
    // Line by line in file order; the first missing or unreadable line ends the reading and
    // the counts after it keep their starting values.
    std::string_view rest = *text;
    for (ItemType type : kFileOrder) {
      if (rest.empty()) break;
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      int value = 0;
      if (!ParseInt(line, &value)) break;
      *m->TrueField(type) = value;
    }
  }
  for (ItemType type : kFileOrder) *m->VisualField(type) = *m->TrueField(type);
}

// --- purchases

BuyResult ItemManager::BuyWithGems(int32_t price) {
  if (!Require("a purchase")) return BuyResult::Error;
  if (GemCount() < price) return BuyResult::NotEnoughGems;
  SetGems(GemCount() - price, true);
  return BuyResult::Completed;
}

BuyResult ItemManager::UnlockLevel(const LevelData& level) {
  if (!Require("a level unlock")) return BuyResult::Error;
  if (Storage::Get().Exists(LevelLoader::GetProgressPath(level.name))) return BuyResult::AlreadyOwned;
  switch (level.unlockType) {
    case UnlockType::Keys:
      if (KeysCount() < level.unlockPrice) return BuyResult::NotEnoughKeys;
      SetKeys(KeysCount() - level.unlockPrice, true);
      UpdateLabel(ItemType::Keys, true);
      return BuyResult::Completed;
    case UnlockType::Levels:
      return PlayerStats::solvedLevels() < level.unlockPrice ? BuyResult::NotEnoughLevels : BuyResult::Completed;
    case UnlockType::Gems:
      if (GemCount() < level.unlockPrice) return BuyResult::NotEnoughGems;
      SetGems(GemCount() - level.unlockPrice, true);
      UpdateLabel(ItemType::Gems, true);
      AnalyticPluginsManager::LogSoftBuy("level_unlock", level.normalizedName(), level.unlockPrice);
      return BuyResult::Completed;
  }
  return BuyResult::Error;
}

void ItemManager::PlaySound(const std::string& clip) {
  if (hooks.PlaySound) hooks.PlaySound(clip);
}

void ItemManager::OpenShop(ItemType type) {
  if (hooks.OpenStore)
    hooks.OpenStore(type, true);
  else
    Log::Warning("<color=red>ItemManager: </color>no shop to open at " + ItemTypeName(type));
}

void ItemManager::UseItem(ItemType item, std::function<void()> callback, bool skipBuyTest) {
  if (!Require("using an item")) return;
  std::optional<int> unsolved = hooks.SelectedWordUnsolvedLetters ? hooks.SelectedWordUnsolvedLetters() : std::nullopt;
  if (!skipBuyTest) {
    if (hooks.IsStoreOpen && hooks.IsStoreOpen()) {
      PlaySound("button_click");
      OpenShop(item);
      return;
    }
    if (!unsolved) {
      PlaySound("button_click");
      return;
    }
  }
  // A word with nothing left to reveal takes no booster.
  if (unsolved && *unsolved <= 0) {
    PlaySound("button_click");
    return;
  }
  if (!IsBooster(item)) return;
  const int32_t count = CountOf(item);
  if (count > 0) {
    SetCount(item, count - 1, true);
    if (callback) callback();
    return;
  }
  PlaySound("button_click");
  OpenShop(item);
}

bool ItemManager::PurchaceLives(int offerID, int& lives) {
  lives = 0;
  if (offerID != 0 && offerID != 1) return false;
  if (!Require("buying lives")) return false;
  std::optional<LifeOffers> offers = hooks.StoreLifeOffers ? hooks.StoreLifeOffers() : std::nullopt;
  const auto id = static_cast<size_t>(offerID);
  if (!offers || offers->lifePrices.size() <= id || offers->lifeAmounts.size() <= id) {
    Log::Error("<color=red>ItemManager: </color>no life offer " + std::to_string(offerID) + " in the shop values");
    return false;
  }
  const int32_t price = offers->lifePrices[id];
  if (GemCount() >= price) {
    SetGems(GemCount() - price, true);
    lives = offers->lifeAmounts[id];
    AnalyticPluginsManager::LogSoftBuy("lives", "lives_" + std::to_string(offerID), price);
    return true;
  }
  if (hooks.ShowActionText)
    hooks.ShowActionText("Not Enough Gems", "Buy more gems!", "Okay!", [] { OpenShop(ItemType::Gems); }, true, true);
  else
    Log::Warning("<color=red>ItemManager: </color>no dialog to say \"Not Enough Gems\"");
  return false;
}

// --- lives

void ItemManager::StartLifeRegain() {
  std::shared_ptr<TimedEvent> event = TimeManager::timedEvents.Find(TimeManager::kLifeRegain);
  if (!event) return;
  event->ReplaceEvents(
      [] {
        const std::string at = FormatFloat(static_cast<float>(Clock::Get().time()));
        if (im && LivesCount() < livesMax()) {
          SetLives(LivesCount() + 1, true);
          Log::Info("<color=green>+1 Life</color>: " + at);
        } else {
          Log::Info("<color=red>+1 Life</color>: " + at);
        }
      },
      [](int secondsLeft) {
        lifeRegainTimer = secondsLeft;
        UpdateLabel(ItemType::Life, false);
      },
      [] { return im && LivesCount() < livesMax(); });
  TimeManager::StartTimedEvent(TimeManager::kLifeRegain, false);
}

// --- rewards

void ItemManager::GetContents(const Items& items, bool animate, Node* start, Node* gemTR) {
  ItemManager* m = Require("crediting a reward");
  if (!m) return;
  struct Part {
    ItemType type;
    int32_t count;
  };
  const Part boosters[] = {{ItemType::RevealOne, items.revealOneCount},
                           {ItemType::RevealOneKW, items.revealOneKWCount},
                           {ItemType::Reveal50, items.reveal50Count},
                           {ItemType::RemoveExtra, items.removeExtraCount}};
  if (!animate) {
    SetGems(GemCount() + items.gemCount, true);
    for (const Part& p : boosters) SetCount(p.type, CountOf(p.type) + p.count, true);
    return;
  }
  PlaySound("value_explosion");
  if (items.gemCount != 0) m->ValueExplosion(start, gemTR, ItemType::Gems, items.gemCount, true, 6, false);
  for (const Part& p : boosters) {
    if (p.count == 0) continue;
    Node* target = hooks.BoosterTarget ? hooks.BoosterTarget(p.type) : nullptr;
    m->ValueExplosion(start, target, p.type, p.count, true, 2, false);
  }
}

// --- lifecycle

void ItemManager::Awake() {
  // The previous scene's counters went with it.
  ClearLabels();
  if (im && im != this) {
    duplicate_ = true;
    if (Engine* e = Engine::Get()) e->Destroy(node());
    return;
  }
  im = this;
  if (hooks.ActivateRemote) hooks.ActivateRemote();
  Deserialize();
  TimeManager::livesCount = [] { return LivesCount(); };
  TimeManager::livesMax = [] { return livesMax(); };
}

void ItemManager::Start() {
  if (duplicate_) return;
  // Moved here rather than in Awake: the scene is still being walked while it wakes up.
  if (Engine* e = Engine::Get()) e->DontDestroyOnLoad(node());
  // After every Awake, so the time manager has registered "life_regain".
  StartLifeRegain();
}

void ItemManager::OnDestroy() {
  if (im != this) return;
  im = nullptr;
  TimeManager::livesCount = nullptr;
  TimeManager::livesMax = nullptr;
}

void ItemManager::OnApplicationFocus(bool focus) {
  if (focus && im == this) Deserialize();
}

}  // namespace mw
