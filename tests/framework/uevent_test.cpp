/*
 * Checks how UEvent keeps and calls its listeners: identity, order, removal, failure and changes
 * made while an invoke is running. Listeners append to a list, which is compared with the expected
 * sequence of calls. The versions with and without an argument differ: without one, a failure
 * clears the listeners and a duplicate is ignored silently; with one, a failure is returned to the
 * caller, the listeners stay and a duplicate logs a warning.
 */
#include "framework/uevent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace mw {
namespace {

// Writes its name to the shared list when called. The address of an instance also serves as the
// identity under which it is registered.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void Hear() { calls->push_back(name); }
};

class UEventTest : public ::testing::Test {
 protected:
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
};

TEST_F(UEventTest, CallsEveryListenerOnceInOrder) {
  UEvent<> ev;
  ev.AddListener(&a, [this] { a.Hear(); });
  ev.AddListener(&b, [this] { b.Hear(); });
  ev.AddListener("hud", [this] { calls.push_back("hud"); });
  EXPECT_EQ(ev.ListenerCount(), 3);
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "hud"}));
}

TEST_F(UEventTest, SameIdentityIsOneListener) {
  UEvent<> ev;
  ev.AddListener(&a, [this] { a.Hear(); });
  ev.AddListener(&a, [this] { calls.push_back("second"); });  // ignored, silently
  // An owner together with a name is a different identity from the owner alone, so this one is
  // added.
  ev.AddListener({&a, "other"}, [this] { calls.push_back("other"); });
  ev.AddListener(std::string("id"), [this] { calls.push_back("id"); });
  // Text identities compare by content: the literal matches the std::string added above and is
  // dropped.
  ev.AddListener("id", [this] { calls.push_back("id again"); });
  EXPECT_EQ(ev.ListenerCount(), 3);
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "other", "id"}));
}

TEST_F(UEventTest, RemoveByIdentity) {
  UEvent<> ev;
  ev.AddListener(&a, [this] { a.Hear(); });
  ev.AddListener({&a, "x"}, [this] { calls.push_back("ax"); });
  ev.AddListener(&b, [this] { b.Hear(); });
  ev.RemoveListener(&c);  // not registered: nothing happens
  EXPECT_EQ(ev.ListenerCount(), 3);
  ev.RemoveListener(&a);
  EXPECT_EQ(ev.ListenerCount(), 2);
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"ax", "b"}));
  // Takes out the entry registered as owner plus name, which RemoveListener with the bare owner
  // had left in place.
  ev.RemoveListenersOf(&a);
  EXPECT_EQ(ev.ListenerCount(), 1);
  ev.RemoveAllListeners();
  EXPECT_EQ(ev.ListenerCount(), 0);
}

TEST_F(UEventTest, FailingListenerEndsInvokeAndClearsTheList) {
  LogCapture log;
  UEvent<> ev;
  ev.AddListener(&a, [this] { a.Hear(); });
  ev.AddListener(&b, [this] {
    b.Hear();
    // A listener may return bool, and false counts as failure. Those returning nothing, like the
    // ones around it, have no way to report one.
    return false;
  });
  ev.AddListener(&c, [this] { c.Hear(); });
  ev.Invoke();  // the failure goes no further
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ev.ListenerCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UEvent"));
  calls.clear();
  ev.Invoke();
  EXPECT_TRUE(calls.empty());
}

TEST_F(UEventTest, CheckedListenerThatSucceedsStays) {
  UEvent<> ev;
  ev.AddListener(&a, [this] {
    a.Hear();
    return true;
  });
  ev.Invoke();
  ev.Invoke();
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(ev.ListenerCount(), 1);
}

TEST_F(UEventTest, ChangesDuringInvoke) {
  UEvent<> ev;
  // On the second invoke this runs again: b is already gone and c is already registered, so both
  // changes do nothing and c is called once.
  ev.AddListener(&a, [&] {
    a.Hear();
    ev.RemoveListener(&b);
    ev.AddListener(&c, [this] { c.Hear(); });
  });
  ev.AddListener(&b, [this] { b.Hear(); });
  ev.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});  // b removed before its turn, c added for next time
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(UEventTest, ListenerMayRemoveItselfWhileRunning) {
  UEvent<> ev;
  std::string captured = "kept alive";
  // The string is captured by value and so lives inside the listener itself. If removal destroyed
  // the callable at once, the next line would read freed memory.
  ev.AddListener(&a, [&ev, this, captured] {
    ev.RemoveListener(&a);
    calls.push_back(captured);  // its own state must still be there
  });
  ev.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"kept alive"});
  EXPECT_EQ(ev.ListenerCount(), 0);
}

TEST(UEventOneArg, PassesTheArgumentToEveryListener) {
  UEvent<int> ev;
  std::vector<int> got;
  int x = 0, y = 0;
  ev.AddListener(&x, [&](int v) { got.push_back(v); });
  ev.AddListener(&y, [&](int v) { got.push_back(v * 10); });
  EXPECT_TRUE(ev.Invoke(4));
  EXPECT_EQ(got, (std::vector<int>{4, 40}));
}

TEST(UEventOneArg, AddingTwiceWarns) {
  LogCapture log;
  UEvent<int> ev;
  int owner = 0, calls = 0;
  ev.AddListener(&owner, [&](int) { ++calls; });
  EXPECT_FALSE(log.Contains("Can't Add Listener"));
  ev.AddListener(&owner, [&](int) { calls += 100; });
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't Add Listener"));
  EXPECT_TRUE(ev.Invoke(1));
  // The first listener is kept; had the second replaced or joined it, the count would be 100 or
  // 101.
  EXPECT_EQ(calls, 1);
}

TEST(UEventOneArg, FailureReachesTheCallerAndListenersStay) {
  UEvent<int> ev;
  std::vector<std::string> calls;
  int a = 0, b = 0, c = 0;
  ev.AddListener(&a, [&](int) { calls.push_back("a"); });
  ev.AddListener(&b, [&](int v) {
    calls.push_back("b");
    return v != 0;  // fails on 0
  });
  ev.AddListener(&c, [&](int) { calls.push_back("c"); });
  // Passing 0 makes b fail, so c is not reached. The invoke with 1 then calls a, b and c, which
  // shows that the failure removed nobody.
  EXPECT_FALSE(ev.Invoke(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  EXPECT_TRUE(ev.Invoke(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(UEventOneArg, RemoveListener) {
  UEvent<int> ev;
  int a = 0, hits = 0;
  ev.AddListener(&a, [&](int) { ++hits; });
  ev.RemoveListener(&a);
  // Removing an absent listener does nothing, and invoking an empty event still reports success.
  ev.RemoveListener(&a);
  EXPECT_TRUE(ev.Invoke(1));
  EXPECT_EQ(hits, 0);
  ev.AddListener(&a, [&](int) { ++hits; });
  ev.RemoveAllListeners();
  EXPECT_TRUE(ev.Invoke(1));
  EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace mw
