#pragma once
// The player's inventory: gems, lives, keys and the five boosters. The true counts live
// here and are saved to "items.txt" in the data folder after every change; lives come back
// one at a time through the time manager's "life_regain" event.
//
// The visible half (counter labels that show a visual count, and the reward particles that
// make the visual count catch up with the true one) is implemented in counter_labels.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "economy/items.h"
#include "framework/range.h"
#include "framework/uevent.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

class Label;
class LevelData;

class ItemManager : public Component {
 public:
  // Maximum of lives while no remote "max_lives" exists; as many as a new player starts with.
  static constexpr int32_t kDefaultLivesMax = 10;
  // The starting inventory of a new player (and after a developer reset).
  static constexpr int32_t kStartLives = 10;

  // A counter registered by a panel. tr is the node that pulses when the value changes.
  struct ValueLabel {
    Label* tmp = nullptr;
    NodeRef tmpNode;  // the label's node: a label whose node is gone is dropped, not touched
    NodeRef tr;
    bool extended = false;
  };
  using LabelRegistry = std::map<std::uintptr_t, ValueLabel>;

  // --- class-level state
  static inline ItemManager* im = nullptr;
  static inline int lifeRegainTimer = 0;  // seconds to the next life, as the life timer last said
  static inline LabelRegistry GemLabels, KeyLabels, LifeLabels, RevealOneLabels, Reveal50Labels, RevealOneKWLabels,
      Reveal50KWLabels, RemoveExtraLabels;
  static inline UEvent<> GemChangeEvent;
  static inline UEvent<> KeyChangeEvent;

  // --- the true counts (only these are saved)
  int32_t gems = 0, keys = 0, lives = kStartLives, revealOne = 0, revealOneKW = 0, reveal50 = 0, reveal50KW = 0,
          removeExtra = 0;
  // --- what the counters show
  int32_t gemsVisual = 0, keysVisual = 0, livesVisual = kStartLives, revealOneVisual = 0, revealOneKWVisual = 0,
          reveal50Visual = 0, reveal50KWVisual = 0, removeExtraVisual = 0;

  // --- presentation (authored; the defaults suit the reference canvas of 1080 x 1920)
  AnimationCurve textChange;  // 0..1 -> scale of a counter's pulse
  // Builds one reward particle: a node with a Label; the explosion sets its text.
  std::function<std::unique_ptr<Node>()> expObj;
  int maxCount = 6;
  Range forceMenu{250, 500};
  Range forceGame{180, 360};
  Range duration{0.7f, 1.1f};
  AnimationCurve forceTF, dragTF, boundTF, sizeTF;
  // Fixes the particle flights (tests, replays); unseeded when empty.
  std::optional<int> particleSeed;

  ItemManager();

  // --- counts
  static int32_t GemCount();
  static int32_t KeysCount();
  static int32_t LivesCount();
  static int32_t RevealOneCount();
  static int32_t RevealOneKWCount();
  static int32_t Reveal50Count();
  static int32_t Reveal50KWCount();
  static int32_t RemoveExtraCount();
  // The remote integer "max_lives"; kDefaultLivesMax while it is unset or below one life.
  static int32_t livesMax();
  static std::string ItemFilePath() { return "/items.txt"; }

  static void SetGems(int32_t value, bool updateVisible);
  static void SetKeys(int32_t value, bool updateVisible);
  static void SetLives(int32_t value, bool updateVisible);
  static void SetRevealOne(int32_t value, bool updateVisible);
  static void SetRevealOneKW(int32_t value, bool updateVisible);
  static void SetReveal50(int32_t value, bool updateVisible);
  static void SetReveal50KW(int32_t value, bool updateVisible);
  static void SetRemoveExtra(int32_t value, bool updateVisible);
  // The setter of a type; false (nothing done) for a type without a count, or when the count
  // could not be saved (it then stays what the file holds).
  static bool SetCount(ItemType type, int32_t value, bool updateVisible);
  // The true count of a type; 0 for a type without a count or without an inventory.
  static int32_t CountOf(ItemType type);

  // --- purchases and use
  static BuyResult BuyWithGems(int32_t price);
  static BuyResult UnlockLevel(const LevelData& level);
  static void UseItem(ItemType item, std::function<void()> callback, bool skipBuyTest);
  static bool PurchaceLives(int offerID, int& lives);
  static void StartLifeRegain();
  // Credits a reward bundle (Items.GetContents): with animate as reward particles (gems to
  // gemTR, boosters to their buttons), else straight into the counts. Keys are not credited.
  static void GetContents(const Items& items, bool animate, Node* start, Node* gemTR);
  // The same particles for a bundle that is stored already: only the counters move.
  static void ShowContents(const Items& items, Node* start, Node* gemTR);
  // Every counter shows its true count at once (rewards still flying are not awaited).
  void SyncVisualCounts();

  // --- the items file
  // False (logged) when the file could not be written.
  static bool Serialize();
  static void Deserialize();
  // The eight counts in file order (gems, lives, keys, revealOne, revealOneKW, reveal50,
  // reveal50KW, removeExtra).
  using FileCounts = std::array<int32_t, 8>;
  static constexpr FileCounts kStartCounts{0, kStartLives, 0, 0, 0, 0, 0, 0};
  // Reads an items file text: every line that parses sets its count, a damaged line leaves
  // its count at the starting value and is listed (1-based) in damagedLines; missing lines
  // at the end are no damage.
  // The rewards of the level last played that are credited already (key words, phantom words,
  // the completion), kept in the items file after the eight counts: a reward and the record
  // that it was paid are one write, so a crash between the progress file and the items file
  // never pays a reward twice, and the reward still owed is paid when the level is next read.
  struct RewardLedger {
    std::string level;  // normalized level name; empty: nothing tracked yet
    std::set<int32_t> words;
    bool cleared = false;
    bool operator==(const RewardLedger&) const = default;
  };
  RewardLedger ledger;

  static FileCounts ParseItemsText(std::string_view text, std::vector<int>* damagedLines = nullptr,
                                   RewardLedger* ledger = nullptr);
  static std::string ItemsText(const FileCounts& counts, const RewardLedger& ledger);
  static std::string ItemsText(const FileCounts& counts) { return ItemsText(counts, RewardLedger{}); }
  // "rewards:<level>:<id>,<id>,...:<0|1>"; nothing for a line of another form.
  static std::optional<RewardLedger> ParseLedgerLine(std::string_view line);
  static std::string LedgerLine(const RewardLedger& ledger);
  static const RewardLedger* Ledger() { return im ? &im->ledger : nullptr; }
  // Adds total to the true counts (the counters follow with the particles or at once) and
  // records paid in the ledger, in one save. False without an inventory.
  static bool CreditRewards(const RewardLedger& paid, const Items& total);
  // Starts tracking another level (nothing credited), in one save.
  static bool TrackRewards(RewardLedger ledger);
  // Where a damaged items file is kept for a person to look at.
  static std::string DamagedItemFilePath() { return "/items.txt.damaged"; }

  // --- counter labels (counter_labels.cpp)
  static void AddLabel(Label* tmp, Node* tr, ItemType type, bool extended);
  static void RemoveLabel(Label* tmp, ItemType type);
  static void UpdateLabel(ItemType type, bool animate);
  // The registry of a type and its two texts; nullptr for a type without counters.
  static LabelRegistry* GetItemLabels(ItemType type, std::string& normal, std::string& extended);
  static void ClearLabels();
  static std::string GemsSTR();
  static std::string KeysSTR();
  static std::string LivesSTR();
  static std::string RevealOneSTR();
  static std::string RevealOneKWSTR();
  static std::string Reveal50STR();
  static std::string Reveal50KWSTR();
  static std::string RemoveExtraSTR();
  // The sprite tag a reward particle of that type shows; empty for a type without one.
  static std::string ParticleSpriteTag(ItemType type);

  static void AddVisualGems(int32_t value);
  static void AddVisualKeys(int32_t value);
  static void AddVisualLives(int32_t value);
  static void AddVisualRevealOne(int32_t value);
  static void AddVisualRevealOneKW(int32_t value);
  static void AddVisualReveal50(int32_t value);
  static void AddVisualReveal50KW(int32_t value);
  static void AddVisualRemoveExtra(int32_t value);
  static bool AddVisual(ItemType type, int32_t value);
  // The visual count of a type; 0 for a type without a count or without an inventory.
  static int32_t VisualOf(ItemType type);

  void UpdateVisualValues();
  // Credits a reward that flies from start to target in small particles. With serialize the
  // true count is set (and saved) before the first particle moves; each particle adds its
  // part to the visual count as it lands.
  void ValueExplosion(Node* start, Node* target, ItemType item, int count, bool serialize,
                      std::optional<int> maxCount = std::nullopt, bool sound = true);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  FocusRound focusRound() const override { return FocusRound::Stores; }

 private:
  int32_t* TrueField(ItemType type);
  int32_t* VisualField(ItemType type);
  bool StoreCount(ItemType type, int32_t value, bool updateVisible);
  static ItemManager* Require(const char* what);
  static void PlaySound(const std::string& clip);
  static void OpenShop(ItemType type);
  // Unsolved letters of the running level's selected word; nothing when no word is selected.
  static std::optional<int> SelectedWordUnsolvedLetters();
  static LabelRegistry* Registry(ItemType type);
  std::unique_ptr<Node> MakeParticle() const;
  void ContentParticles(const Items& items, Node* start, Node* gemTR, bool serialize);

  bool duplicate_ = false;
};

}  // namespace mw
