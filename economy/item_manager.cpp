/*
 * Keeps the player's counts of gems, lives, keys and boosters, saves them to the items file and
 * runs what spends or earns them. Each type has a true count, which is saved, and a visual count,
 * which the labels show and which may lag behind while a reward is still being presented. Single
 * changes go through SetCount and StoreCount to Serialize, which writes the whole file; level
 * rewards go through CreditRewards, which saves them together with a ledger of what was paid.
 * Awake must run first: it sets im, on which the static methods depend, and loads the file.
 */
#include "economy/item_manager.h"

#include <utility>

#include <string>
#include <string_view>

#include "economy/booster_buttons.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/player_stats.h"
#include "economy/remote.h"
#include "economy/store.h"
#include "economy/store_values.h"
#include "framework/text_format.h"
#include "framework/messages.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "economy/save_problems.h"
#include "framework/sound_cues.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "economy/purchase_reports.h"

namespace mw {

namespace {

// The order of the counts in the items file.
constexpr ItemType kFileOrder[] = {ItemType::Gems,        ItemType::Life,     ItemType::Keys,
                                   ItemType::RevealOne,   ItemType::RevealOneKW, ItemType::Reveal50,
                                   ItemType::Reveal50KW,  ItemType::RemoveExtra};

// Each prefix opens a color tag that SetCount closes after the number. Keys have none here because
// SetCount logs them with their difference instead.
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
  // The label's size swells from 1 to 1.25 at a quarter of the curve and settles back at 1.
  textChange = AnimationCurve({{0, 1, 0, 0}, {0.25f, 1.25f, 0, 0}, {1, 1, 0, 0}});
  forceTF = AnimationCurve::EaseInOut(0, 0, 0.35f, 1);
  dragTF = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Starts its rise at 0.15 rather than at 0, later than the two curves above.
  boundTF = AnimationCurve::EaseInOut(0.15f, 0, 1, 1);
  sizeTF = AnimationCurve({{0, 0.4f, 0, 0}, {0.2f, 1.15f, 0, 0}, {1, 0.8f, 0, 0}});
}

// --- access

ItemManager* ItemManager::Require(const char* what) {
  // For operations that cannot go on without an inventory: the caller gets null and must stop, and
  // the log says what was attempted. Plain reads use CountOf, which gives 0 silently.
  if (!im) Log::Error(std::string("<color=red>ItemManager: </color>no inventory for ") + what);
  return im;
}

// Null marks a type that has no count; SetCount relies on this to turn such types away.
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

// Must cover the same types as TrueField: StoreCount and Deserialize use both results, and
// SetCount checks only the other one for null.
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
  std::optional<int32_t> v = Remote::FindInt("max_lives");
  // A maximum below one life would leave the player locked out for good.
  return v && *v >= 1 ? *v : kDefaultLivesMax;
}

// --- setters

bool ItemManager::StoreCount(ItemType type, int32_t value, bool updateVisible) {
  // The type must have a count, since neither pointer is checked here. The old values are taken
  // first because Serialize writes what the fields hold, so the new value has to be in place
  // before the save is tried.
  const int32_t old = *TrueField(type), oldVisual = *VisualField(type);
  *TrueField(type) = value;
  // Serialize stands first so that it runs for gains too; with the conditions swapped a gain would
  // never be written. If the save fails, 10 to 7 goes back to 10 and returns false, while 10 to 12
  // stays 12 and returns true.
  if (!Serialize() && value < old) {
    // A spend not on disk is no spend: the count stays what the file holds, the caller hears
    // of it, and the file is saved again with that count (the refused one is still on its way).
    *TrueField(type) = old;
    *VisualField(type) = oldVisual;
    Serialize();
    return false;
  }
  // A gain the disk refused stays the player's (a purchase is paid for): the save problems
  // write it again until it is on the disk.
  if (updateVisible) {
    *VisualField(type) = value;
    UpdateLabel(type, true);
  }
  // Raised even when the visible count is left behind, but not for a refused spend, which has
  // returned by now.
  if (type == ItemType::Gems) GemChangeEvent.Invoke();
  if (type == ItemType::Keys) KeyChangeEvent.Invoke();
  return true;
}

bool ItemManager::SetCount(ItemType type, int32_t value, bool updateVisible) {
  ItemManager* m = Require("a count change");
  if (!m || !m->TrueField(type)) return false;
  if (type == ItemType::Keys) {
    // Read before StoreCount overwrites it; the notification test below needs both ends of the
    // change.
    const int32_t old = m->keys;
    if (value > old)
      Log::Info("<color=green>ADD KEYS: </color>" + std::to_string(value - old) + " - TOT: " + std::to_string(value));
    else
      Log::Info("<color=red>REMOVE KEYS: </color>" + std::to_string(old - value) + " - TOT: " + std::to_string(value));
    if (!m->StoreCount(type, value, updateVisible)) return false;
    // Only a gain can bring a level within reach. Going from 4 to 6 keys passes 4 and 6.
    if (value > old) Notification::TestLevelUnlockPossibleNotification(old, value);
    return true;
  }
  if (!m->StoreCount(type, value, updateVisible)) return false;
  Log::Info(std::string(CountLogPrefix(type)) + std::to_string(value) + "</color>");
  return true;
}

// These setters drop SetCount's result. Code that hands something over in return for a spend must
// call SetCount itself and check it, as BuyWithGems does.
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

ItemManager::FileCounts ItemManager::ParseItemsText(std::string_view text, std::vector<int>* damagedLines,
                                                    RewardLedger* ledger) {
  FileCounts counts = kStartCounts;
  std::string_view rest = text;
  for (size_t i = 0; i < counts.size() && !rest.empty(); ++i) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a line break is still read: end is npos, the line takes all that is
    // left, and rest becomes empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Accepts files with Windows line ends, whose "\r" would otherwise be left on the number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    int value = 0;
    // A bad line costs only its own count.
    if (ParseInt(line, &value))
      counts[i] = value;
    else if (damagedLines)
      damagedLines->push_back(static_cast<int>(i) + 1);
  }
  if (ledger) {
    *ledger = {};
    // The loop has used up the count lines, so rest now begins at the ledger line. It is empty
    // when the file ends earlier, which leaves the ledger blank without reporting damage.
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::optional<RewardLedger> l = ParseLedgerLine(line))
      *ledger = std::move(*l);
    else if (line.substr(0, 8) == "rewards:" && damagedLines)  // other extra lines are ignored
      damagedLines->push_back(static_cast<int>(counts.size()) + 1);
  }
  return counts;
}

std::string ItemManager::ItemsText(const FileCounts& counts, const RewardLedger& ledger) {
  std::string text;
  for (int32_t c : counts) {
    AppendInt(text, c);
    text += '\n';
  }
  // A ledger without a level records nothing, and ParseLedgerLine would refuse its line, so none
  // is written.
  if (!ledger.level.empty()) {
    text += LedgerLine(ledger);
    text += '\n';
  }
  return text;
}

// Reads what LedgerLine writes: "rewards:lvl:3,7:1" gives level "lvl", words 3 and 7, and cleared
// set. The line is taken whole or not at all, so a damaged one cannot pass for a shorter list of
// paid words.
std::optional<ItemManager::RewardLedger> ItemManager::ParseLedgerLine(std::string_view line) {
  constexpr std::string_view kPrefix = "rewards:";
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  // The first colon ends the level name and the second ends the ids, so a name must not contain a
  // colon.
  const size_t a = line.find(':');
  if (a == std::string_view::npos) return std::nullopt;
  const size_t b = line.find(':', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  RewardLedger l;
  l.level = std::string(line.substr(0, a));
  if (l.level.empty()) return std::nullopt;
  // Refuses spaces and control characters in the name. The cast keeps bytes above 0x7f, as in
  // UTF-8 names, from counting as negative and being refused too.
  for (char c : l.level)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  std::string_view ids = line.substr(a + 1, b - a - 1);
  // An empty list is valid: "rewards:lvl::0" means that no word has been paid yet.
  while (!ids.empty()) {
    const size_t comma = ids.find(',');
    int id = 0;
    if (!ParseInt(ids.substr(0, comma), &id)) return std::nullopt;
    l.words.insert(id);
    if (comma == std::string_view::npos) break;
    ids.remove_prefix(comma + 1);
    // A comma must be followed by another id, so "3," is refused as cut off.
    if (ids.empty()) return std::nullopt;
  }
  const std::string_view cleared = line.substr(b + 1);
  if (cleared != "0" && cleared != "1") return std::nullopt;
  l.cleared = cleared == "1";
  return l;
}

std::string ItemManager::LedgerLine(const RewardLedger& l) {
  std::string line = "rewards:" + l.level + ":";
  bool first = true;
  for (int32_t id : l.words) {
    if (!first) line += ',';
    first = false;
    AppendInt(line, id);
  }
  line += l.cleared ? ":1" : ":0";
  return line;
}

bool ItemManager::Serialize() {
  ItemManager* m = Require("saving the items file");
  if (!m) return false;
  FileCounts counts{};
  // The position in kFileOrder is the line in the file. Moving an entry there would give the
  // counts of existing files to the wrong types.
  for (size_t i = 0; i < counts.size(); ++i) counts[i] = *m->TrueField(kFileOrder[i]);
  // Counts and ledger go out in one write, so a reward and the note that it was paid reach the
  // disk together.
  const bool written = Storage::Get().Write(ItemFilePath(), ItemsText(counts, m->ledger));
  // The retry calls Serialize afresh, so it writes the counts held at that moment and not those of
  // the failed attempt. It gives up quietly when the inventory is gone.
  return SaveProblems::Report(ItemFilePath(), written, [] { return im && Serialize(); });
}

// Adds total in full, even if some ids in paid are already in the ledger, so the caller must pass
// only what is still owed. Visual counts stay as they are, for ShowContents or SyncVisualCounts to
// catch up. Lives and Reveal50KW are not credited here.
bool ItemManager::CreditRewards(const RewardLedger& paid, const Items& total) {
  ItemManager* m = Require("crediting rewards");
  if (!m) return false;
  const int32_t oldGems = m->gems, oldKeys = m->keys, oldR1 = m->revealOne, oldR1KW = m->revealOneKW,
                oldR50 = m->reveal50, oldRE = m->removeExtra;
  // What a failed save undoes: the ledger of another level whole, else the ids added to this one
  // (no copy of the whole ledger at every key word).
  std::optional<RewardLedger> replaced;
  std::vector<int32_t> added;
  const bool wasCleared = m->ledger.cleared;
  // The ledger covers one level at a time. With {1, 2} held for level A, paying 5 on level B swaps
  // the whole ledger out and keeps A's in replaced.
  if (m->ledger.level != paid.level) replaced = std::exchange(m->ledger, RewardLedger{paid.level, {}, false});
  // Only ids that were new are remembered: {1, 2} paid with {2, 3} notes just 3, so undoing it
  // leaves the earlier payment of 2 in place.
  for (int32_t id : paid.words)
    if (m->ledger.words.insert(id).second) added.push_back(id);
  // Once cleared, a level stays so, even if a later payment for it comes without the flag.
  m->ledger.cleared = m->ledger.cleared || paid.cleared;
  m->gems = SaturatingAdd(m->gems, total.gemCount);
  m->keys = SaturatingAdd(m->keys, total.keyCount);
  m->revealOne = SaturatingAdd(m->revealOne, total.revealOneCount);
  m->revealOneKW = SaturatingAdd(m->revealOneKW, total.revealOneKWCount);
  m->reveal50 = SaturatingAdd(m->reveal50, total.reveal50Count);
  m->removeExtra = SaturatingAdd(m->removeExtra, total.removeExtraCount);
  // Unlike a gain in StoreCount, which is kept after a failed save, this one is undone entirely:
  // counts and ledger must agree, or the reward would be lost or paid twice.
  if (!Serialize()) {
    // Still owed, and still not recorded as paid: the next save of the level pays it.
    if (replaced) {
      m->ledger = std::move(*replaced);
    } else {
      for (int32_t id : added) m->ledger.words.erase(id);
      m->ledger.cleared = wasCleared;
    }
    m->gems = oldGems;
    m->keys = oldKeys;
    m->revealOne = oldR1;
    m->revealOneKW = oldR1KW;
    m->reveal50 = oldR50;
    m->removeExtra = oldRE;
    Serialize();  // the refused content is still on its way: what follows it is what memory holds
    return false;
  }
  std::string stored = "<color=green>REWARDS STORED: </color>";
  stored += paid.level;
  stored += ' ';
  stored += total.ToData();
  Log::Info(stored);
  // Listeners hear of the change only after it is saved, so they never react to a reward that is
  // then taken back.
  if (total.gemCount) GemChangeEvent.Invoke();
  if (total.keyCount) {
    KeyChangeEvent.Invoke();
    // Compared again because SaturatingAdd may leave a count that is already at its limit
    // unchanged.
    if (m->keys > oldKeys) Notification::TestLevelUnlockPossibleNotification(oldKeys, m->keys);
  }
  return true;
}

// Replaces the ledger without crediting anything. An equal ledger returns true without touching
// the disk.
bool ItemManager::TrackRewards(RewardLedger ledger) {
  ItemManager* m = Require("tracking rewards");
  if (!m) return false;
  if (m->ledger == ledger) return true;
  m->ledger = std::move(ledger);
  return Serialize();
}

void ItemManager::Deserialize() {
  ItemManager* m = Require("loading the items file");
  if (!m) return;
  // With no file to read, the starting counts and a blank ledger stand.
  FileCounts counts = kStartCounts;
  m->ledger = {};
  Storage& storage = Storage::Get();
  if (std::optional<std::string> text = storage.Read(ItemFilePath())) {
    std::vector<int> damaged;
    counts = ParseItemsText(*text, &damaged, &m->ledger);
    if (!damaged.empty()) {
      std::string lines;
      for (int n : damaged) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
      Log::Warning("<color=red>ItemManager: </color>damaged line " + lines + " of " + ItemFilePath() +
                   " read as the starting count; the file is kept as " + DamagedItemFilePath());
      // Keeps the raw text aside, since the next Serialize replaces the items file with the counts
      // as read here, starting values included.
      storage.Write(DamagedItemFilePath(), *text);
    }
  }
  for (size_t i = 0; i < counts.size(); ++i) *m->TrueField(kFileOrder[i]) = counts[i];
  // Nothing is in flight after a load, so shown and true counts start equal. Labels are not
  // redrawn here; a caller with labels on screen does that itself.
  for (ItemType type : kFileOrder) *m->VisualField(type) = *m->TrueField(type);
}

// --- purchases

BuyResult ItemManager::BuyWithGems(int32_t price) {
  if (!Require("a purchase")) return BuyResult::Error;
  // An exact match is enough: 50 gems buy something priced 50 and leave 0.
  if (GemCount() < price) return BuyResult::NotEnoughGems;
  if (!SetCount(ItemType::Gems, GemCount() - price, true)) return BuyResult::Error;
  return BuyResult::Completed;
}

BuyResult ItemManager::UnlockLevel(const LevelData& level) {
  if (!Require("a level unlock")) return BuyResult::Error;
  // Checked before the payment, so a level that already has a progress file is never charged
  // again. This method does not create that file.
  if (Storage::Get().Exists(LevelLoader::GetProgressPath(level.name))) return BuyResult::AlreadyOwned;
  switch (level.unlockType) {
    case UnlockType::Keys:
      if (KeysCount() < level.unlockPrice) return BuyResult::NotEnoughKeys;
      // A payment the file does not hold is no payment: the level stays locked.
      if (!SetCount(ItemType::Keys, KeysCount() - level.unlockPrice, true)) return BuyResult::Error;
      UpdateLabel(ItemType::Keys, true);
      return BuyResult::Completed;
    case UnlockType::Levels:
      // The price is a number of solved levels to have reached; nothing is deducted.
      return PlayerStats::solvedLevels() < level.unlockPrice ? BuyResult::NotEnoughLevels : BuyResult::Completed;
    case UnlockType::Gems:
      if (GemCount() < level.unlockPrice) return BuyResult::NotEnoughGems;
      if (!SetCount(ItemType::Gems, GemCount() - level.unlockPrice, true)) return BuyResult::Error;
      UpdateLabel(ItemType::Gems, true);
      PurchaseReports::SoftBuy("level_unlock", level.normalizedName(), level.unlockPrice);
      return BuyResult::Completed;
  }
  // Reached only by an unlock type outside the three cases.
  return BuyResult::Error;
}

void ItemManager::PlaySound(const std::string& clip) { SoundCues::Play(clip); }

void ItemManager::OpenShop(ItemType type) { Store::OpenSceneStore(type, true); }

std::optional<int> ItemManager::SelectedWordUnsolvedLetters() {
  // Only a running level has words to reveal; the quiz's word is its own.
  const RevealTarget* board = RevealTarget::Get();
  return board ? board->SelectedWordUnsolvedLetters() : std::nullopt;
}

void ItemManager::UseItem(ItemType item, std::function<void()> callback, bool skipBuyTest) {
  if (!Require("using an item")) return;
  // Read once, before anything is spent or opened, so the checks below all judge the same word.
  std::optional<int> unsolved = SelectedWordUnsolvedLetters();
  if (!skipBuyTest) {
    // With the shop open, pressing a booster means wanting more of it, so the shop turns to that
    // item and nothing is used.
    if (Store::IsOpen()) {
      PlaySound("button_click");
      OpenShop(item);
      return;
    }
    // skipBuyTest passes over this check, and an empty value also passes the next one, so such a
    // caller can use a booster without a selected word.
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
    // Spent and saved before the callback reveals anything: with 2 held, 1 is on the disk when the
    // callback runs.
    if (!SetCount(item, count - 1, true)) return;  // not saved: not spent, nothing revealed
    if (callback) callback();
    return;
  }
  PlaySound("button_click");
  OpenShop(item);
}

bool ItemManager::PurchaceLives(int offerID, int& lives) {
  // Zeroed first, so each failing path leaves the caller with no lives to hand out.
  lives = 0;
  if (offerID != 0 && offerID != 1) return false;
  if (!Require("buying lives")) return false;
  const StoreValues& offers = Remote::data().storeValues;
  const auto id = static_cast<size_t>(offerID);
  // Price and amount come from separate lists and both must reach the offer: offer 1 needs two
  // entries in each.
  if (offers.lifePrices.size() <= id || offers.lifeAmounts.size() <= id) {
    Log::Error("<color=red>ItemManager: </color>no life offer " + std::to_string(offerID) + " in the shop values");
    return false;
  }
  const int32_t price = offers.lifePrices[id];
  if (GemCount() >= price) {
    // Only the gems are settled here. The bought lives are returned through the parameter and
    // crediting them is up to the caller.
    if (!SetCount(ItemType::Gems, GemCount() - price, true)) return false;
    lives = offers.lifeAmounts[id];
    PurchaseReports::SoftBuy("lives", "lives_" + std::to_string(offerID), price);
    return true;
  }
  if (Messages::Get())
    Messages::Get()->ShowActionText("Not Enough Gems", "Buy more gems!", "Okay!", [] { OpenShop(ItemType::Gems); },
                                       true, true);
  else
    Log::Warning("<color=red>ItemManager: </color>no dialog to say \"Not Enough Gems\"");
  return false;
}

// --- lives

void ItemManager::StartLifeRegain() {
  std::shared_ptr<TimedEvent> event = TimeManager::timedEvents.Find(TimeManager::kLifeRegain);
  // Without a registered event there is nothing to attach to, and lives do not regrow.
  if (!event) return;
  event->ReplaceEvents(
      [] {
        const std::string at = FormatFloat(static_cast<float>(Clock::Get().time()));
        // Tested again when the time is up, because a purchase may have refilled the lives while
        // the timer ran; the life is then skipped.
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
  // Credits gems and four kinds of booster; keys and lives in the items are not looked at. Without
  // animation the nodes are unused and may be null, and true and visible counts change together.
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
    SetGems(SaturatingAdd(GemCount(), items.gemCount), true);
    for (const Part& p : boosters) SetCount(p.type, SaturatingAdd(CountOf(p.type), p.count), true);
    return;
  }
  m->ContentParticles(items, start, gemTR, true);
}

void ItemManager::ShowContents(const Items& items, Node* start, Node* gemTR) {
  // For rewards already credited, as by CreditRewards: the particles run without saving, so the
  // reward is not counted twice.
  if (ItemManager* m = Require("showing a reward")) m->ContentParticles(items, start, gemTR, false);
}

void ItemManager::ContentParticles(const Items& items, Node* start, Node* gemTR, bool serialize) {
  const std::pair<ItemType, int32_t> boosters[] = {{ItemType::RevealOne, items.revealOneCount},
                                                   {ItemType::RevealOneKW, items.revealOneKWCount},
                                                   {ItemType::Reveal50, items.reveal50Count},
                                                   {ItemType::RemoveExtra, items.removeExtraCount}};
  PlaySound("value_explosion");
  if (items.gemCount != 0) ValueExplosion(start, gemTR, ItemType::Gems, items.gemCount, serialize, 6, false);
  for (const auto& [type, count] : boosters) {
    if (count == 0) continue;
    // Null without a booster panel or for a type without a button; the explosion is still started.
    Node* target = (BoosterButtons::Get() ? BoosterButtons::Get()->Target(type) : nullptr);
    ValueExplosion(start, target, type, count, serialize, 2, false);
  }
}

void ItemManager::SyncVisualCounts() {
  for (ItemType type : kFileOrder) {
    // Copies the true count instead of adding a difference, so calling this again changes nothing.
    if (*VisualField(type) == *TrueField(type)) continue;
    *VisualField(type) = *TrueField(type);
    UpdateLabel(type, false);
  }
}

// --- lifecycle

void ItemManager::Awake() {
  // The previous scene's counters went with it.
  ClearLabels();
  // A new scene may bring its own inventory while the first lives on. The newcomer is marked and
  // destroyed before it loads anything, leaving im and its counts untouched.
  if (im && im != this) {
    duplicate_ = true;
    if (Engine* e = Engine::Get()) e->Destroy(node());
    return;
  }
  // Must come before Deserialize, which finds its object through im.
  im = this;
  Remote::Activate();
  Deserialize();
}

void ItemManager::Start() {
  // The mark keeps a duplicate from being moved along or attaching the life timer a second time.
  if (duplicate_) return;
  // Moved here rather than in Awake: the scene is still being walked while it wakes up.
  if (Engine* e = Engine::Get()) e->DontDestroyOnLoad(node());
  // After every Awake, so the time manager has registered "life_regain".
  StartLifeRegain();
}

void ItemManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the inventory in use.
  if (im != this) return;
  im = nullptr;
}

void ItemManager::OnApplicationFocus(bool focus) {
  if (!focus || im != this) return;
  // The file may have changed while the game was away; the counters show what it holds. (A
  // failed save never leaves memory ahead of the file: the counts were put back.)
  Deserialize();
  // Deserialize changes only the numbers, so the labels have to be redrawn for each type.
  for (ItemType type : kFileOrder) UpdateLabel(type, false);
}

}  // namespace mw
