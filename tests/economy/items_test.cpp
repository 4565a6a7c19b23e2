/*
 * Checks item bundles as numbers, as text and as a worth in gems. A bundle is built from six
 * counts, written and read back as text separated by #, and described with sprite tags. Its worth
 * is the gem count plus the other counts times their reference values, with keys left out and the
 * sum held at INT32_MAX. The worth tests change the shared Remote::data(), so they use the
 * ItemValues fixture, while the others need none.
 */
#include "economy/items.h"

#include <gtest/gtest.h>

#include "economy/remote.h"
#include "economy/remote_data.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

// Six different numbers are used so that two swapped counts would show. The text form below keeps
// the same order.
TEST(Items, ConstructorTakesKeysFifth) {
  Items b(10, 1, 2, 3, 4, 5);
  EXPECT_EQ(b.gemCount, 10);
  EXPECT_EQ(b.revealOneCount, 1);
  EXPECT_EQ(b.revealOneKWCount, 2);
  EXPECT_EQ(b.reveal50Count, 3);
  EXPECT_EQ(b.keyCount, 4);
  EXPECT_EQ(b.removeExtraCount, 5);
}

TEST(Items, TextFormRoundTrip) {
  std::optional<Items> b = Items::Parse("10#1#2#3#4#5");
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, Items(10, 1, 2, 3, 4, 5));
  EXPECT_EQ(b->keyCount, 4);
  EXPECT_EQ(b->ToData(), "10#1#2#3#4#5");
  EXPECT_EQ(Items().ToData(), "0#0#0#0#0#0");
  // A negative count and the largest 32-bit value must both survive the trip through text.
  EXPECT_EQ(Items::Parse(Items(-3, 0, 7, 0, 2147483647, 1).ToData()), Items(-3, 0, 7, 0, 2147483647, 1));
}

// At least six whole numbers are needed. Extra ones are accepted, but a trailing # leaves an empty
// seventh value, which fails although the first six are good. Values too large for 32 bits fail
// too.
TEST(Items, ParseRejectsDamagedText) {
  struct Row {
    const char* text;
    bool ok;
  };
  const Row rows[] = {
      {"1#2#3#4#5#6#7", true},  // extra values are allowed
      {" 1#2#3#4#5# 6", true},
      {"1#2#3#4#5", false},
      {"", false},
      {"1#2#3#4#5#x", false},
      {"1#2##4#5#6", false},
      {"1.5#2#3#4#5#6", false},
      {"1#2#3#4#5#6#", false},
      {"99999999999#2#3#4#5#6", false},
  };
  for (const Row& r : rows) EXPECT_EQ(Items::Parse(r.text).has_value(), r.ok) << r.text;
}

// Counts of zero are left out, and the single line break comes after the second entry. The
// remove-extra count is described second, although the constructor takes it last.
TEST(Items, DescriptionOrderAndLineBreaks) {
  Items b(30, 0, 0, 1, 9, 2);
  EXPECT_EQ(b.Description(false), "<sprite name=gems>30, <sprite name=re>2, <sprite name=r50>1");
  EXPECT_EQ(b.Description(true), "<sprite name=gems>30, <sprite name=re>2, \n<sprite name=r50>1");
  Items all(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(all.Description(true),
            "<sprite name=gems>1, <sprite name=re>6, \n<sprite name=r1>2, <sprite name=r1kw>3, "
            "<sprite name=r50>4");
  EXPECT_EQ(Items(0, 0, 0, 0, 7, 0).Description(true), "") << "keys are not described";
}

class ItemValues : public FreshProcessTest {};

// Gems are worth 1 whatever the reference settings say (100 here). Types without a setting of
// their own fall back to a value of 1 and a count of 0.
TEST_F(ItemValues, ComeFromTheRemoteReferenceSettings) {
  Items b(10, 1, 2, 3, 4, 5);
  Remote::data().refItemValues = Items(100, 20, 30, 40, 50, 60);
  Remote::data().storeItemAmts = Items(5, 6, 7, 8, 9, 10);
  struct Row {
    ItemType type;
    int32_t value, count;
  };
  const Row rows[] = {{ItemType::Keys, 50, 9},        {ItemType::RevealOne, 20, 6}, {ItemType::RevealOneKW, 30, 7},
                      {ItemType::Reveal50, 40, 8},    {ItemType::RemoveExtra, 60, 10}, {ItemType::Reveal50KW, 1, 0},
                      {ItemType::Gems, 1, 5},         {ItemType::Life, 1, 0},       {ItemType::None, 1, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(Items::Value(r.type), r.value) << ItemTypeName(r.type);
    EXPECT_EQ(Items::Count(r.type), r.count) << ItemTypeName(r.type);
  }
  // The sum is 10 + 20 + 60 + 120 + 300 = 510; the four keys would have added another 200.
  EXPECT_EQ(b.value(), 10 + 20 * 1 + 30 * 2 + 40 * 3 + 60 * 5) << "keys are not counted";
}

TEST(Item, TagsAndText) {
  struct Row {
    ItemType type;
    const char* tag;
  };
  const Row rows[] = {{ItemType::Gems, "<sprite name=gems>"},   {ItemType::Life, "<sprite name=hearth>"},
                      {ItemType::Keys, "<sprite name=keys1>"},  {ItemType::RevealOne, "<sprite name=r1>"},
                      {ItemType::RevealOneKW, "<sprite name=r1kw>"}, {ItemType::Reveal50, "<sprite name=r50>"},
                      {ItemType::RemoveExtra, "<sprite name=re>"}};
  for (const Row& r : rows) {
    EXPECT_EQ((Item{r.type, 1}.TypeToString()), r.tag);
    EXPECT_EQ(Item::ToTextID(r.type), std::optional<std::string>(r.tag));
  }
  // Types without a tag differ by method: TypeToString gives a fixed text, while ToTextID gives an
  // empty optional.
  for (ItemType t : {ItemType::Reveal50KW, ItemType::None, static_cast<ItemType>(1)}) {
    EXPECT_EQ((Item{t, 1}.TypeToString()), "NO IDENTIFIED ITEM TYPE");
    EXPECT_FALSE(Item::ToTextID(t));
  }
  EXPECT_EQ((Item{ItemType::Gems, 25}.ToString()), "<sprite name=gems>25");
}

// The first sum passes the limit by 353. In the second, 3000000 * 1000 is already too large for 32
// bits before anything is added. The third, 5 + 4 * 1000, stays exact.
TEST_F(ItemValues, ABundlesWorthStopsAtTheLimitInsteadOfWrapping) {
  Remote::data().refItemValues = Items(1, 1000, 1000, 1000, 0, 1000);
  EXPECT_EQ(Items(2147483000, 1, 0, 0, 0, 0).value(), INT32_MAX);
  EXPECT_EQ(Items(0, 3000000, 0, 0, 0, 0).value(), INT32_MAX);
  EXPECT_EQ(Items(5, 1, 1, 1, 0, 1).value(), 4005);
}

}  // namespace
}  // namespace mw
