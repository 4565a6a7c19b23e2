// Counter labels and reward particles: the visible counts lag behind the saved ones while a
// reward flies and catch up as each particle lands.
#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "economy/item_manager.h"
#include "inventory_fixture.h"

namespace mw {
namespace {

// Follows a reward from the moment it is credited until its last particle has landed, and checks
// the labels that show the counts. ValueExplosion raises the true count first and sends particles
// from a start node to a target; each landing adds its part to the visual count, which the labels
// display. A sound hook notes the visual count at each landing, so tests can work out the parts
// afterwards. The label tests register counters through the static lists of ItemManager, which
// refresh them when a count changes. Frames have to run between the credit and the final check,
// since landings happen only as time passes.
class ValueExplosionTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    // One count per line: 10 gems, 5 lives, 2 keys, then five boosters at 0. The expected numbers
    // in the tests below start from these.
    store->files["items.txt"] = "10\n5\n2\n0\n0\n0\n0\n0\n";
    m = CreateInventory();
    Frame();
    panel = engine->sceneRoot()->CreateChild("Panel");
    panel->Stretch();
    start = panel->CreateChild("RewardButton");
    start->anchoredPosition = {-300, -600};
    target = panel->CreateChild("GemCounter");
    target->anchoredPosition = {300, 800};
    counter = target->AddComponent<Label>();
    // Registers the plain form of the gem counter, so tests that count the gem labels start from
    // one entry.
    ItemManager::AddLabel(counter, target, ItemType::Gems, false);
    // Every landing plays "value_add": record the visual count it left behind.
    ItemManager::hooks.PlaySound = [this](const std::string& clip) {
      sounds.push_back(clip);
      // Relies on the visual count being raised before the sound plays; in the opposite order each
      // entry would miss its own part.
      if (clip == "value_add") landings.push_back(ItemManager::VisualOf(landingType));
    };
  }

  // Skips nodes already marked as destroyed, which can still be among the children. The pointers
  // are good only until frames run again, because a particle is destroyed when it lands.
  std::vector<Node*> Particles() const {
    std::vector<Node*> out;
    for (const auto& c : panel->children())
      if (c->name == "ValueParticle" && !c->destroyed()) out.push_back(c.get());
    return out;
  }
  std::vector<std::string> ParticleTexts() const {
    std::vector<std::string> out;
    for (Node* p : Particles()) out.push_back(p->GetComponent<Label>()->text());
    return out;
  }
  // The part each landing added, from the visual counts recorded at the landings.
  std::vector<int> LandedParts(int visualBefore) const {
    std::vector<int> parts;
    int previous = visualBefore;
    // Each part is the step from one recorded count to the next. Starting at 10, landings at 14,
    // 22 and 35 give the parts 4, 8 and 13.
    for (int v : landings) {
      parts.push_back(v - previous);
      previous = v;
    }
    return parts;
  }

  ItemManager* m = nullptr;
  Node* panel = nullptr;
  Node* start = nullptr;
  Node* target = nullptr;
  Label* counter = nullptr;
  // The type whose visual count the sound hook reads; a test that flies another type sets it
  // before the explosion.
  ItemType landingType = ItemType::Gems;
  std::vector<std::string> sounds;
  // Visual counts in landing order, which need not be the order in which the particles were
  // created.
  std::vector<int> landings;
};

TEST_F(ValueExplosionTest, TrueCountIsSavedAtOnceAndTheCounterCatchesUp) {
  ItemManager::UpdateLabel(ItemType::Gems, false);
  ASSERT_EQ(counter->text(), "10");
  m->ValueExplosion(start, target, ItemType::Gems, 25, true, 6, true);

  // 10 + 25 = 35 is in memory and in the file before any frame has run, while the visual count is
  // still 10.
  EXPECT_EQ(m->gems, 35);
  EXPECT_EQ(ItemsFile(), "35\n5\n2\n0\n0\n0\n0\n0\n") << "saved before the first particle moved";
  EXPECT_EQ(m->gemsVisual, 10);
  EXPECT_EQ(counter->text(), "10") << "the counter still shows the old value";
  EXPECT_EQ(sounds, std::vector<std::string>{"value_explosion"});
  // With the last argument true the number of particles is not fixed, so only the range from 1 to
  // 6 is checked; the split cases pass false and expect an exact number.
  const size_t flying = Particles().size();
  EXPECT_GE(flying, 1u);
  EXPECT_LE(flying, 6u);

  // The visual count only grows, and reaches the true count once everything landed.
  int last = m->gemsVisual;
  bool sawBetween = false;
  for (int i = 0; i < 120; ++i) {
    Frame();
    // Checked after each frame, because a count that dipped and recovered would go unnoticed at
    // the end.
    EXPECT_GE(m->gemsVisual, last);
    last = m->gemsVisual;
    if (last > 10 && last < 35) sawBetween = true;
  }
  EXPECT_EQ(m->gemsVisual, 35);
  EXPECT_EQ(counter->text(), "35");
  EXPECT_TRUE(Particles().empty()) << "landed particles are destroyed";
  EXPECT_EQ(landings.size(), flying);
  // A single particle takes the counter from 10 to 35 in one step, so a value in between can be
  // demanded only of two or more.
  if (flying > 1) {
    EXPECT_TRUE(sawBetween) << "particles land one after the other";
  }
}

// The expected number is the smaller of count and maxCount: 5 gems with a maximum of 6 fly as 5
// particles, 100 with a maximum of 2 as 2, and 0 as none.
struct SplitCase {
  std::string name;
  int count, maxCount;
  size_t particles;  // how many fly
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ValueExplosionSplit : public ValueExplosionTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ValueExplosionSplit, PartsAddUpToTheReward) {
  const SplitCase& c = GetParam();
  m->ValueExplosion(start, target, ItemType::Gems, c.count, true, c.maxCount, false);
  // The texts are read before time runs, since the particles are gone once they have landed.
  const std::vector<std::string> texts = ParticleTexts();
  EXPECT_EQ(texts.size(), c.particles);
  Run(1.5);
  const std::vector<int> parts = LandedParts(10);
  ASSERT_EQ(parts.size(), c.particles);
  int sum = 0;
  for (int p : parts) {
    // A part of 0 is accepted; what must hold is that no part is negative and that the sum is
    // exact.
    EXPECT_GE(p, 0);
    sum += p;
  }
  EXPECT_EQ(sum, c.count);
  EXPECT_EQ(m->gemsVisual, m->gems);

  // Each particle shows the sprite, followed by its part when it carries 2 or more.
  std::vector<std::string> want;
  // Parts of 0 and 1 look the same, the bare sprite, while a part of 4 reads as the sprite
  // followed by 4.
  for (int p : parts) want.push_back(p < 2 ? "<sprite name=gems>" : "<sprite name=gems>" + std::to_string(p));
  std::vector<std::string> got = texts;
  // Both lists are sorted because the texts come in order of creation and the parts in order of
  // landing.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Splits, ValueExplosionSplit,
                         ::testing::Values(SplitCase{"OneGem", 1, 6, 1}, SplitCase{"BelowMax", 5, 6, 5},
                                           SplitCase{"AtMax", 6, 6, 6}, SplitCase{"TwentyFive", 25, 6, 6},
                                           SplitCase{"Hundred", 100, 2, 2}, SplitCase{"Nothing", 0, 6, 0}),
                         [](const auto& tpi) { return tpi.param.name; });

// Without an argument for it the member maxCount is the limit, so 40 gems fly as 3 particles.
TEST_F(ValueExplosionTest, DefaultMaxCountAppliesWithoutOne) {
  m->maxCount = 3;
  m->ValueExplosion(start, target, ItemType::Gems, 40, true);
  EXPECT_EQ(Particles().size(), 3u);
}

struct TypeCase {
  ItemType type;
  std::string tag;
  int line;  // the count's line in the items file, from 0
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << ItemTypeName(c.type); }

class ValueExplosionTypes : public ValueExplosionTest, public ::testing::WithParamInterface<TypeCase> {};

// A reward of 1 gives exactly one particle whose text is the bare sprite, which allows a
// comparison with the tag alone. The count must go up in memory and on its own line of the file at
// once, and in the visual count after the flight.
TEST_P(ValueExplosionTypes, EachTypeFliesItsSpriteAndCreditsItsCount) {
  landingType = GetParam().type;
  const int before = ItemManager::CountOf(GetParam().type);
  m->ValueExplosion(start, target, GetParam().type, 1, true, 6, false);
  EXPECT_EQ(ParticleTexts(), std::vector<std::string>{GetParam().tag});
  EXPECT_EQ(ItemManager::CountOf(GetParam().type), before + 1);
  std::vector<std::string> lines;
  std::string file = ItemsFile();
  // Splits at the newlines and relies on each count being followed by one, the last included.
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find('\n', at);
    lines.push_back(file.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[static_cast<size_t>(GetParam().line)], std::to_string(before + 1));
  Run(1.5);
  EXPECT_EQ(ItemManager::VisualOf(GetParam().type), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Types, ValueExplosionTypes,
                         ::testing::Values(TypeCase{ItemType::Gems, "<sprite name=gems>", 0},
                                           TypeCase{ItemType::Life, "<sprite name=hearth>", 1},
                                           TypeCase{ItemType::Keys, "<sprite name=keys1>", 2},
                                           TypeCase{ItemType::RevealOne, "<sprite name=r1>", 3},
                                           TypeCase{ItemType::RevealOneKW, "<sprite name=r1kw>", 4},
                                           TypeCase{ItemType::Reveal50, "<sprite name=r50>", 5},
                                           TypeCase{ItemType::Reveal50KW, "<sprite name=r50kw>", 6},
                                           TypeCase{ItemType::RemoveExtra, "<sprite name=re>", 7}),
                         [](const auto& tpi) { return ItemTypeName(tpi.param.type); });

TEST_F(ValueExplosionTest, TypesWithoutCounterChangeNothing) {
  // Neither None nor the value 1 has a count behind it, so nothing flies and nothing is written,
  // although the call asks for saving.
  for (ItemType type : {ItemType::None, static_cast<ItemType>(1)}) {
    const int writes = store->writeCount;
    m->ValueExplosion(start, target, type, 5, true);
    EXPECT_TRUE(Particles().empty());
    EXPECT_EQ(store->writeCount, writes);
  }
}

TEST_F(ValueExplosionTest, ClosingTheGameMidFlightLosesNothing) {
  m->ValueExplosion(start, target, ItemType::Gems, 25, true, 6, true);
  m->ValueExplosion(start, target, ItemType::Keys, 3, true, 2, true);
  Run(0.75);  // some particles may have landed, not all
  ASSERT_FALSE(Particles().empty());
  // The full counts would be 35 gems and 5 keys, 40 together; a smaller sum proves that part of
  // the reward is still in the air.
  EXPECT_LT(m->gemsVisual + m->keysVisual, 35 + 5);

  // Destroys the inventory along with its scene, so m must not be used from here on; the files
  // outlive the engine and feed the new inventory.
  engine.reset();  // the process dies with the particles in the air
  EXPECT_EQ(ItemManager::im, nullptr);

  engine = std::make_unique<Engine>();
  ItemManager* fresh = CreateInventory();
  EXPECT_EQ(fresh->gems, 35);
  EXPECT_EQ(fresh->keys, 5);
  // A fresh inventory starts its visual counts at the saved ones, so the parts that never landed
  // show up after all.
  EXPECT_EQ(fresh->gemsVisual, 35);
  EXPECT_EQ(fresh->keysVisual, 5);
}

TEST_F(ValueExplosionTest, WithoutSerializeOnlyTheVisibleCountMoves) {
  // With false the visual count stays at 10, and the 25 that fly bring it to 35. Had it jumped
  // here as well, the landings would count the reward twice.
  ItemManager::SetGems(35, false);  // already credited by the caller
  // Taken after the credit, so that only writes made by the explosion or its landings could change
  // it.
  const int writes = store->writeCount;
  m->ValueExplosion(start, target, ItemType::Gems, 25, false, 6, false);
  EXPECT_EQ(m->gems, 35);
  Run(1.5);
  EXPECT_EQ(m->gems, 35);
  EXPECT_EQ(m->gemsVisual, 35);
  EXPECT_EQ(store->writeCount, writes) << "landings never save";
}

// With no place to fly to, both counts go from 10 to 17 within the call. No frame runs before the
// checks, so the reward cannot have come from a landing.
TEST_F(ValueExplosionTest, MissingTargetCreditsTheCounterAtOnce) {
  m->ValueExplosion(start, nullptr, ItemType::Gems, 7, true, 6, false);
  EXPECT_EQ(m->gems, 17);
  EXPECT_EQ(m->gemsVisual, 17);
  EXPECT_EQ(counter->text(), "17");
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "no start or target"));
}

// Counts at the 32-bit limit stay there: a reward never wraps a count (or its counter) negative.
TEST_F(ValueExplosionTest, CountsAtTheLimitSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Leaves room for 3 more gems, so a reward of 25 passes the limit both in the true count and
  // during the landings.
  ItemManager::SetGems(kMax - 3, true);
  m->ValueExplosion(start, target, ItemType::Gems, 25, true, 6, false);
  EXPECT_EQ(m->gems, kMax);
  EXPECT_EQ(ItemsFile().substr(0, ItemsFile().find('\n')), std::to_string(kMax));
  Run(3);
  EXPECT_EQ(m->gemsVisual, kMax) << "the landings stop at the limit too";
  EXPECT_EQ(counter->text(), std::to_string(kMax));
  // The bundle without animation takes another way to the count and has to stop at the same limit.
  ItemManager::GetContents(Items(10, 0, 0, 0, 0, 0), false, nullptr, nullptr);
  EXPECT_EQ(m->gems, kMax);
  m->AddVisual(ItemType::Gems, 5);
  EXPECT_EQ(m->gemsVisual, kMax);
}

// No frame runs between the explosion and the checks, so the step from 10 to 35 is the work of
// UpdateVisualValues and not of landings.
TEST_F(ValueExplosionTest, UpdateVisualValuesJumpsToTheSavedCounts) {
  m->ValueExplosion(start, target, ItemType::Gems, 25, true, 6, false);
  m->UpdateVisualValues();
  EXPECT_EQ(m->gemsVisual, 35);
  EXPECT_EQ(counter->text(), "35");
  EXPECT_TRUE(logs.Contains("Update Visual Values"));
}

TEST_F(ValueExplosionTest, AnimatedBundleCreditsGemsAndBoostersButNotKeys) {
  Node* boosterButton = panel->CreateChild("RevealOneButton");
  // Gives only RevealOne a button to fly to; for other boosters the hook returns null.
  ItemManager::hooks.BoosterTarget = [&](ItemType type) { return type == ItemType::RevealOne ? boosterButton : nullptr; };
  ItemManager::GetContents(Items(30, 2, 0, 0, 9, 1), true, start, target);
  EXPECT_EQ(m->gems, 40);
  EXPECT_EQ(m->revealOne, 2);
  EXPECT_EQ(m->removeExtra, 1) << "a booster without a button is credited at once";
  // The keys of the bundle are left out: the count is still the 2 from the file.
  EXPECT_EQ(m->keys, 2);
  // Gems and reveals fly as two groups, yet the explosion sound is heard once.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "value_explosion"), 1);
  // At most 6 particles for the 30 gems and at most 2 for the two reveals.
  EXPECT_LE(Particles().size(), 6u + 2u);
  Run(1.5);
  EXPECT_EQ(VisualCounts(*m), TrueCounts(*m));
}

// --- counter labels

struct TextCase {
  std::string name;
  ItemType type;
  bool extended;
  // The saved items to load. Lines left out count as 0: "0\n" holds the gems alone, and the
  // RevealOne counter still shows 0.
  std::string file;
  // Seconds until the next life; 125 shows as 02:05.
  int timer;
  std::string want;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class CounterText : public InventoryFixture, public ::testing::WithParamInterface<TextCase> {};

// The lives counters show the authored maximum while no remote one is set.
const std::string kMax = std::to_string(ItemManager::kDefaultLivesMax);

TEST_P(CounterText, ShowsTheVisualCount) {
  store->files["items.txt"] = GetParam().file;
  CreateInventory();
  // Set before the label is registered, because AddLabel writes the text at once and no frame
  // follows.
  ItemManager::lifeRegainTimer = GetParam().timer;
  Label* label = CreateLabel("counter");
  ItemManager::AddLabel(label, label->node(), GetParam().type, GetParam().extended);
  EXPECT_EQ(label->text(), GetParam().want);
}

// The countdown needs the extended form, missing lives and a running timer: it is absent with full
// lives at 30 seconds and with 2 lives at 0. Extended boosters show no sprite, and a count of 0
// turns into a large plus sign there.
INSTANTIATE_TEST_SUITE_P(
    Texts, CounterText,
    ::testing::Values(
        TextCase{"Gems", ItemType::Gems, false, "12\n", 0, "12"},
        TextCase{"GemsExtended", ItemType::Gems, true, "12\n", 0, "<sprite name=gems>12"},
        TextCase{"KeysExtended", ItemType::Keys, true, "0\n1\n4\n", 0, "<sprite name=keys1>4"},
        TextCase{"Lives", ItemType::Life, false, "0\n3\n", 125, "3/" + kMax},
        TextCase{"LivesCounting", ItemType::Life, true, "0\n3\n", 125,
                 "<color=green>02:05</color> - 3/" + kMax + "<sprite name=hearth>"},
        TextCase{"LivesFull", ItemType::Life, true, "0\n" + kMax + "\n", 30, kMax + "/" + kMax + "<sprite name=hearth>"},
        TextCase{"LivesNoTimer", ItemType::Life, true, "0\n2\n", 0, "2/" + kMax + "<sprite name=hearth>"},
        TextCase{"BoosterZero", ItemType::RevealOne, false, "0\n", 0, "0"},
        TextCase{"BoosterZeroExtended", ItemType::Reveal50, true, "0\n", 0, "<size=150%>+</size>"},
        TextCase{"BoosterExtended", ItemType::RemoveExtra, true, "0\n0\n0\n0\n0\n0\n0\n3\n", 0, "3"}),
    [](const auto& tpi) { return tpi.param.name; });

// The set-up registered this label in its plain form. A second entry would update the same label
// twice, in two forms, so the new registration takes the place of the old one.
TEST_F(ValueExplosionTest, SameLabelTwiceKeepsOneEntry) {
  ItemManager::AddLabel(counter, target, ItemType::Gems, true);
  EXPECT_EQ(ItemManager::GemLabels.size(), 1u);
  EXPECT_EQ(counter->text(), "<sprite name=gems>10") << "the second registration replaced the first";
  ItemManager::RemoveLabel(counter, ItemType::Gems);
  EXPECT_TRUE(ItemManager::GemLabels.empty());
  ItemManager::SetGems(3, true);
  EXPECT_EQ(counter->text(), "<sprite name=gems>10") << "a removed counter is left alone";
}

// A counter needs both its label and a node, and each call here lacks one. A type without a
// counter list is ignored, so the gem list keeps just the entry from the set-up.
TEST_F(ValueExplosionTest, RegistrationWithoutLabelOrTransformIsRefused) {
  ItemManager::AddLabel(nullptr, target, ItemType::Keys, false);
  ItemManager::AddLabel(counter, nullptr, ItemType::Keys, false);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "TMP OR TR == NULL"));
  EXPECT_TRUE(ItemManager::KeyLabels.empty());
  ItemManager::AddLabel(counter, target, ItemType::None, false);  // no counters of that type
  EXPECT_EQ(ItemManager::GemLabels.size(), 1u);
}

// The extended lives label can carry a countdown that is rewritten as it ticks, so it stays at
// scale 1 even when the count drops from 5 to 4. The gem counter grows past 1.1 and shrinks back.
TEST_F(ValueExplosionTest, ChangesPulseTheCounterButNotTheTickingLifeTimer) {
  Node* livesNode = panel->CreateChild("Lives");
  Label* lives = livesNode->AddComponent<Label>();
  ItemManager::AddLabel(lives, livesNode, ItemType::Life, true);
  ItemManager::SetGems(11, true);
  ItemManager::SetLives(4, true);
  float largestGems = 0, largestLives = 0;
  for (int i = 0; i < 45; ++i) {
    Frame();
    // The largest scale is gathered frame by frame, since the pulse is over when the loop ends.
    largestGems = std::max(largestGems, target->scale);
    largestLives = std::max(largestLives, livesNode->scale);
  }
  EXPECT_GT(largestGems, 1.1f);
  EXPECT_FLOAT_EQ(target->scale, 1.f) << "back to normal after half a second";
  EXPECT_FLOAT_EQ(largestLives, 1.f);
  EXPECT_EQ(lives->text(), "4/" + std::to_string(ItemManager::kDefaultLivesMax) + "<sprite name=hearth>");
}

TEST_F(ValueExplosionTest, CounterOfADestroyedPanelIsDropped) {
  Node* other = engine->sceneRoot()->CreateChild("OldPanel");
  Label* stale = other->AddComponent<Label>();
  ItemManager::AddLabel(stale, other, ItemType::Gems, false);
  ASSERT_EQ(ItemManager::GemLabels.size(), 2u);
  engine->Destroy(other);
  // Destroy leaves the removal to the frame, so the panel is really gone only after this call.
  Frame();
  ItemManager::SetGems(20, true);
  // The list must let go of the dead label by the next change of gems, while the living counter
  // still gets its new text.
  EXPECT_EQ(ItemManager::GemLabels.size(), 1u);
  EXPECT_EQ(counter->text(), "20");
}

}  // namespace
}  // namespace mw
