/*
 * Runs a parsed script against the game in simulated time and stops at the first command that
 * fails. A command's handler is looked up in one table; it queues input, runs frames through Step
 * and inspects the live node tree. Step ties everything together: it moves the manual wall clock
 * by a sixtieth of a second and runs one fixed engine frame, so waits are counted in frames, not
 * in real time. Script coordinates start at the top left with y downwards, while the engine's y
 * goes upwards, so positions are converted on the way in and out. Without a script, RunWithDriver
 * runs the app's own loop and hooks only the level launch and the clock into it.
 */
#include "app/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/advert_view.h"
#include "app/app.h"
#include "app/developer_views.h"
#include "app/gameworld_scene.h"
#include "app/process_state.h"
#include "app/scenes.h"
#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/iap_operator.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "framework/camera_move.h"
#include "framework/ghost_inputfield.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "meta/level_list.h"
#include "meta/menu_operator.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/node_query.h"
#include "platform/log.h"
#include "platform/richtext.h"
#include "platform/services/remote_settings.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "services/analytics.h"
#include "services/fps_counter.h"
#include "time/time_manager.h"

namespace mw {

namespace {

// Conditions a command waits for settle within this much simulated time.
constexpr double kSettleSeconds = 5;

// Accepts a string only when the whole of it is a finite number: "12x" stops at the x and fails,
// an empty string fails, and "inf" parses but is refused by isfinite. On failure *out keeps its
// old value.
bool ParseNumber(const std::string& s, double* out) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// "\n" in a script argument stands for a line break.
std::string Unescape(const std::string& s) {
  // Only a backslash followed by n is replaced; other backslashes stay, a last one too. There is
  // no way to escape the backslash itself: two backslashes and an n give one backslash and a line
  // break.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// An inactive node hides its whole subtree from the list. Parents come before their children, and
// a name used twice is listed twice.
void CollectNames(const Node* n, std::vector<std::string>& out) {
  if (!n || !n->activeSelf()) return;
  out.push_back(n->name);
  for (const auto& c : n->children()) CollectNames(c.get(), out);
}

// Active names that share a word with the one looked for, to point at a typo.
std::string Suggest(Engine& engine, const std::string& name) {
  std::vector<std::string> names;
  CollectNames(engine.sceneRoot(), names);
  CollectNames(engine.persistentRoot(), names);
  // The match ignores case and works both ways: "close" finds "ShopClose", and "CloseButton2"
  // finds "CloseButton".
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  std::vector<std::string> close;
  for (const auto& n : names) {
    std::string l = n;
    std::transform(l.begin(), l.end(), l.begin(), ::tolower);
    if (l.find(lower) != std::string::npos || lower.find(l) != std::string::npos)
      if (std::find(close.begin(), close.end(), n) == close.end()) close.push_back(n);
    // Six names are enough for a message. The scene's names were collected first, so they win over
    // the persistent ones.
    if (close.size() >= 6) break;
  }
  if (close.empty()) return "";
  std::string out = " (similar: ";
  for (size_t i = 0; i < close.size(); ++i) out += (i ? ", \"" : "\"") + close[i] + "\"";
  return out + ")";
}

// The element reports its current state as "current : name".
std::string StateName(const UAnimObject& anim) {
  std::string state = anim.current.name;
  // Cuts after the last separator: "current : open" gives "open". A name without a separator is
  // returned whole.
  if (size_t at = state.rfind(" : "); at != std::string::npos) state = state.substr(at + 3);
  return state;
}

// ch is the character sent along with the key, or 0 for a key that types nothing.
struct KeyName {
  const char* name;
  Key key;
  char32_t ch;
};
// Names are in lower case because Driver::Key lowers its argument before comparing. Single letters
// and digits are missing here since Key handles them before it looks at this table.
constexpr KeyName kKeys[] = {
    {"space", Key::Space, U' '},       {"backspace", Key::Backspace, 0}, {"return", Key::Return, 0},
    {"enter", Key::Return, 0},         {"escape", Key::Escape, 0},       {"delete", Key::Delete, 0},
    {"left", Key::Left, 0},            {"right", Key::Right, 0},         {"home", Key::Home, 0},
    {"end", Key::End, 0},              {"tab", Key::Tab, 0},
};

std::u16string Upper(std::u16string s) { return ToUpper(s); }

}  // namespace

// --- the driver

Driver::Driver(App& app, std::vector<ScriptCommand> commands) : app_(app), commands_(std::move(commands)) {
  // The run's start time is the --now option if it is given and parses, otherwise the clock's
  // present time. All later times are measured from it.
  const RunOptions& o = app_.options();
  DateTime start;
  if (!o.now.empty() && WallClock::ParseLocal(o.now, &start))
    wallStart_ = WallClock::FromLocal(start);
  else
    wallStart_ = WallClock::Get().Now();
  // Puts the clock under manual control at frame 0, before the first command runs.
  SyncWallClock();
  if (!o.level.empty()) launch_.emplace(o.level);
}

// Rounds to the nearest frame at 60 a second: 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is
// none. Zero and negative times give 0.
int Driver::FramesFor(double seconds) { return seconds <= 0 ? 0 : static_cast<int>(std::lround(seconds * 60.0)); }

// The time is worked out anew from the totals instead of being added up, so rounding errors do not
// pile up. With 90 frames run and 3600 s advanced, the clock stands 3601.5 s after wallStart_.
void Driver::SyncWallClock() {
  const double seconds = static_cast<double>(frames_) / 60.0 + advanced_;
  auto d = std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
  WallClock::Get().SetManual(wallStart_ + d);
}

// One simulated frame; the driver moves game time forward only through here. Events queued before
// the call are there for this frame. Pointers to nodes found earlier may be stale afterwards, so
// callers look nodes up again.
void Driver::Step() {
  Engine& e = app_.engine();
  if (launch_ && !launch_->done()) launch_->Poll(e);
  app_.backend().PollEvents(e);
  // Counted before the clock is set, so the frame below already sees its own time and not the one
  // of the frame before.
  ++frames_;
  SyncWallClock();
  app_.ApplySafeArea();
  e.Frame(App::kFixedStep);
  if (trace_) TellSaved();
}

void Driver::Frames(int n) {
  for (int i = 0; i < n; ++i) Step();
}

// Checks before each step, so a condition that already holds costs no frame, and once more after
// the last step: 5 s means at most 300 steps and 301 checks. The condition therefore has to bear
// being called many times. Callers let it write what it last saw into captured variables and build
// their failure message from them.
bool Driver::WaitFor(const std::function<bool()>& ready, double seconds) {
  const int n = FramesFor(seconds);
  for (int i = 0; i < n; ++i) {
    if (ready()) return true;
    Step();
  }
  return ready();
}

// Flips y against the canvas height: on a canvas 1000 high, 150 from the top becomes 850 from the
// bottom.
Vec2 Driver::ToEngine(Vec2 topLeft) const {
  return {topLeft.x, app_.engine().canvasSize().y - topLeft.y};
}

// Press and release go into separate frames, so the game sees the pointer held for one frame. A
// tap thus costs two frames.
void Driver::Tap(Vec2 topLeft) {
  Engine& e = app_.engine();
  const Vec2 p = ToEngine(topLeft);
  e.QueueInput(InputEvent(InputEvent::PointerMove, p));
  e.QueueInput(InputEvent(InputEvent::PointerDown, p));
  Step();
  e.QueueInput(InputEvent(InputEvent::PointerUp, p));
  Step();
}

namespace {
// The level list builds the cards of the rows near its view only: a card asked for by name
// is scrolled into the view first, while the list shows and the level is in its open tab.
void RevealLevelCard(Engine& engine, const std::string& name) {
  LevelList* list = LevelList::ll;
  // Leaves at once for names that are not level cards, since each FindVisible call comes through
  // here.
  if (!list || name.find("Level: ") == std::string::npos) return;
  const std::string level = LevelList::LevelNameIn(name);
  Node* tab = list->OpenContainer();
  // Without an open tab that is showing there is nothing to scroll, and the lookup goes on to fail
  // or succeed by itself.
  if (level.empty() || !tab || tab->destroyed() || !NodeShows(engine, tab, false)) return;
  list->ScrollIntoView(level);
}
}  // namespace

// Looks in the scene first and then among the persistent nodes, so a name present in both gives
// the scene's node. It is not a pure query: asking for a level card can scroll the level list.
// onScreen asks for a node that is also on the screen, not merely shown.
Node* Driver::FindVisible(Engine& engine, const std::string& name, bool onScreen) {
  RevealLevelCard(engine, name);
  if (Node* n = FindShown(engine, engine.sceneRoot(), name, onScreen)) return n;
  return FindShown(engine, engine.persistentRoot(), name, onScreen);
}

// The engine's rect starts at its lower edge, so its upper edge becomes the new y. On a canvas
// 1000 high, y 100 and height 50 give 1000 - 150 = 850.
Rect Driver::TopLeftRect(Engine& engine, const Node* node) {
  Rect r = engine.CanvasRect(node);
  return {r.x, engine.canvasSize().y - r.yMax(), r.w, r.h};
}

// The node's own label wins over one further down. nullopt means there is no label at all, which
// differs from an empty text; a null node is allowed, so a failed lookup can be passed straight
// in.
std::optional<std::string> Driver::TextOf(const Node* node) {
  if (!node) return std::nullopt;
  if (auto* l = node->GetComponent<Label>()) return l->text();
  if (auto* l = node->GetComponentInChildren<Label>()) return l->text();
  return std::nullopt;
}

bool Driver::Interactable(const Node* node) {
  if (!node || !node->activeInHierarchy()) return false;
  // A button gives its own full answer here. The walk over the parents below serves toggles and
  // input fields, whose flag speaks only for themselves.
  if (auto* b = node->GetComponent<Button>()) return b->IsInteractable();
  if (auto* t = node->GetComponent<Toggle>()) {
    if (!t->interactable) return false;
  } else if (auto* f = node->GetComponent<GhostInputfield>()) {
    if (!f->interactable) return false;
  } else {
    // A node that is none of the three controls is never interactable; TapNode allows for that
    // separately.
    return false;
  }
  for (const Node* n = node; n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>()) {
      if (!g->interactable) return false;
      // A group's own flag is checked before this, so a group that ignores its parents can still
      // block; only the groups above it are left out.
      if (g->ignoreParentGroups) break;
    }
  return true;
}

namespace {

// Describes a node and, by recursion, its whole subtree. Inactive nodes are included, so a dump
// can hold names that FindVisible would not return; "active" and "visible" tell them apart.
nlohmann::json NodeJson(Engine& engine, const Node* n) {
  nlohmann::json j;
  j["name"] = n->name;
  j["path"] = n->Path();
  j["active"] = n->activeInHierarchy();
  Rect r = Driver::TopLeftRect(engine, n);
  // Rounded to a tenth of a unit: 12.34 is written as 12.3.
  j["rect"] = {std::round(r.x * 10) / 10, std::round(r.y * 10) / 10, std::round(r.w * 10) / 10,
               std::round(r.h * 10) / 10};
  if (auto* l = n->GetComponent<Label>()) j["text"] = l->text();
  if (auto* a = n->GetComponent<UAnimObject>()) j["state"] = StateName(*a);
  if (n->GetComponent<Button>() || n->GetComponent<Toggle>() || n->GetComponent<GhostInputfield>()) {
    j["interactable"] = Driver::Interactable(n);
    // A touch on its centre reaches it (nothing drawn over it takes the touch first).
    Node* hit = engine.HitTest(engine.CanvasRect(n).center());
    while (hit && hit != n) hit = hit->parent();
    j["exposed"] = hit == n;
  }
  j["visible"] = NodeShows(engine, n, false);
  if (n->GetComponent<WorldSpace>()) j["world"] = true;
  if (n->GetComponent<ScrollRect>()) j["scroll"] = true;
  // Comes after the label's text on purpose of order: on a node with both, the input field's text
  // replaces the label's under the same key.
  if (auto* f = n->GetComponent<GhostInputfield>()) j["text"] = ToU8(f->text());
  nlohmann::json kids = nlohmann::json::array();
  for (const auto& c : n->children()) kids.push_back(NodeJson(engine, c.get()));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

}  // namespace

nlohmann::json Driver::Dump(Engine& engine) {
  nlohmann::json j;
  j["scene"] = engine.activeScene();
  j["canvas"] = {engine.canvasSize().x, engine.canvasSize().y};
  j["pixelsPerUnit"] = engine.canvasScale();
  // The insets are written in the order top, right, bottom, left.
  const SafeInsets& in = engine.safeInsets;
  j["safeInsets"] = {in.top, in.right, in.bottom, in.left};
  j["frame"] = engine.frame();
  // The scene's tree is the first entry and the persistent one the second.
  j["roots"] = {NodeJson(engine, engine.sceneRoot()), NodeJson(engine, engine.persistentRoot())};
  return j;
}

// Returns false so that a handler can end with "return Fail(...)". It keeps one message only; a
// later call replaces it.
bool Driver::Fail(const ScriptCommand& c, const std::string& why) {
  failure_ = "line " + std::to_string(c.line) + ": " + c.name + ": " + why;
  return false;
}

bool Driver::TapNode(const ScriptCommand& c, const std::string& name) {
  Engine& e = app_.engine();
  Node* n = nullptr;
  // A button or toggle is waited for until it can be used, while any other node is ready as soon
  // as it is on the screen. n is looked up afresh on each check, so after the wait it belongs to
  // the current frame.
  auto ready = [&] {
    n = FindVisible(e, name, true);
    return n && (Interactable(n) || !(n->GetComponent<Button>() || n->GetComponent<Toggle>()));
  };
  if (!WaitFor(ready, kSettleSeconds)) {
    // n is null when nothing on the screen matched. The second lookup drops that demand, to tell a
    // node that is merely off the screen from one that does not show at all.
    if (!n && FindVisible(e, name, false)) return Fail(c, "the node \"" + name + "\" is off the screen");
    if (!n) return Fail(c, "no visible node \"" + name + "\"" + Suggest(e, name));
    Log::Warning("tap-node: \"" + name + "\" is not interactable; tapping it anyway");
  }
  Rect r = TopLeftRect(e, n);
  Tap(r.center());
  return true;
}

bool Driver::Key(const ScriptCommand& c, const std::string& name) {
  KeyEvent k;
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  // A single letter or digit is taken as the character itself, in upper case: "a" becomes
  // Key::Letter with 'A', and "7" becomes Key::Other with '7'.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    k.key = std::isalpha(static_cast<unsigned char>(name[0])) ? Key::Letter : Key::Other;
    k.ch = static_cast<char32_t>(std::toupper(static_cast<unsigned char>(name[0])));
  } else {
    auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyName& kn) { return lower == kn.name; });
    if (it == std::end(kKeys))
      return Fail(c, "unknown key '" + name + "' (a letter, Space, Backspace, Return, Escape, Delete, Left, Right)");
    k.key = it->key;
    k.ch = it->ch;
  }
  Engine& e = app_.engine();
  InputEvent down(InputEvent::KeyDown);
  down.key = k;
  e.QueueInput(down);
  // A letter or space also sends a text event after the key press, as typing would. The letter
  // goes out in lower case, so the key carries 'A' and the text "a".
  if (k.key == Key::Letter || k.key == Key::Space) {
    InputEvent text(InputEvent::Text);
    text.text = std::u32string(1, k.key == Key::Letter ? static_cast<char32_t>(std::tolower(static_cast<int>(k.ch)))
                                                       : k.ch);
    e.QueueInput(text);
  }
  Step();
  // The release comes a frame after the press, with the same key and only its down flag cleared.
  InputEvent up(InputEvent::KeyUp);
  up.key = k;
  up.key.down = false;
  e.QueueInput(up);
  Step();
  return true;
}

// Opens a word by tapping its box and types the answer on whichever keyboard that word uses. The
// steps depend on each other: the camera must rest before the box is tapped, and the panel must be
// open for this very id before a key is looked for.
bool Driver::EnterWord(const ScriptCommand& c, const std::string& idText, const std::string& text) {
  Engine& e = app_.engine();
  double idNum = 0;
  if (!ParseNumber(idText, &idNum)) return Fail(c, "the word id must be a number, not '" + idText + "'");
  const int32_t id = static_cast<int32_t>(idNum);
  const std::string boxName = "word: [" + std::to_string(id) + "]";

  // After a solve the game selects the next word: the word panel rises and the camera glides
  // to it. A box checked mid-move can be under the panel by the time the tap is released.
  auto settled = [] {
    // With no UIManager there is no panel, which counts as not moving.
    const bool panelMoving = UIManager::ui && UIManager::ui->keyboardTransition.IsRunning();
    return !panelMoving && !CameraMove::specAnim.IsRunning();
  };
  // The result is not used: if things still move after 5 s, the reachability check below decides.
  WaitFor(settled, kSettleSeconds);

  // The box must be on screen and not under a panel; a player would pan to it first.
  Node* box = nullptr;
  // The topmost thing at the box's centre must be the box or something inside it. The lookup does
  // not ask for a place on the screen, so a box out of view still ends up in the box variable and
  // the camera can be sent to it.
  auto reachable = [&] {
    box = FindVisible(e, boxName, false);
    if (!box) return false;
    Rect r = e.CanvasRect(box);
    Node* hit = e.HitTest(r.center());
    return hit && (hit == box || hit->IsDescendantOf(box));
  };
  if (!WaitFor(reachable, 1.0)) {
    if (!box) return Fail(c, "no open word box \"" + boxName + "\"" + Suggest(e, boxName));
    auto* wo = box->GetComponent<WordObject>();
    float offset = UIManager::ui ? UIManager::ui->wordSpectateOffset : 0;
    // Aims the camera above the word by a share of its size: with orthSize 10 and an offset of
    // 0.2, the target is 2 units higher than the word.
    if (wo) CameraMove::SpectateTarget(wo->position() + Vec2{0, 1} * (CameraMove::orthSize * offset), true);
    // Three frames pass, then the box is checked once, without another wait.
    Frames(3);
    if (!reachable()) return Fail(c, "the word box \"" + boxName + "\" cannot be tapped (covered by interface)");
  }
  Tap(TopLeftRect(e, box).center());

  // activeWord is read anew on each check, and its id has to match, so a panel still open for
  // another word does not count.
  auto panelReady = [&] {
    WordObject* wo = WordObject::activeWord;
    return UIManager::ui && UIManager::ui->panelReady() && wo && wo->data.id == id;
  };
  if (!WaitFor(panelReady, kSettleSeconds)) {
    // Separates a word that was selected but is already solved from a tap that did not open the
    // panel.
    WordObject* wo = WordObject::activeWord;
    if (wo && wo->data.id == id && wo->data.state == WordState::Solved)
      return Fail(c, "word " + idText + " is already solved");
    return Fail(c, "the word panel did not open for word " + idText);
  }
  // Cannot be null: panelReady has just found it set, and no frame has run since.
  WordObject* wo = WordObject::activeWord;
  const std::u16string wanted = Upper(ToU16(text));

  if (wo->data.type == WordData::Type::PhantomWord) {
    // Phantom words have their own entry with its own keys, so they are finished in this branch.
    GhostWord* gw = GhostWord::gw;
    if (!gw || !gw->inputfield) return Fail(c, "no phantom-word entry in this scene");
    // What is already in the field (the revealed prefix) is not typed again.
    std::u16string shown = Upper(GhostInputfield::StripTags(gw->inputfield->text()));
    // rfind with position 0 tests only the beginning. With "THE " in the field and "THE CAT"
    // wanted, "CAT" is typed; if the field holds something else, the whole answer is typed.
    std::u16string rest = wanted.rfind(shown, 0) == 0 ? wanted.substr(shown.size()) : wanted;
    for (char16_t ch : rest) {
      const std::string keyName = ch == u' ' ? "KL = SPACE" : "KL = " + ToU8(std::u16string(1, ch));
      // Searched below the phantom entry only, so a key of the same name on the letter keyboard is
      // not taken. It is found again for each character because every tap runs two frames.
      Node* key = FindShown(e, gw->node(), keyName, true);
      if (!key) return Fail(c, "no key \"" + keyName + "\" on the phantom keyboard of word " + idText);
      Tap(TopLeftRect(e, key).center());
    }
    Node* check = FindShown(e, gw->node(), "GhostCheck", true);
    if (!check) return Fail(c, "no \"GhostCheck\" control on the phantom entry");
    Tap(TopLeftRect(e, check).center());
    // Says that the answer was typed and sent, not that it was right; a script checks the outcome
    // with its own expectation.
    return true;
  }

  WordKeyboard* kb = WordKeyboard::wk;
  if (!kb) return Fail(c, "no letter keyboard in this scene");
  // Spaces are left out because TypeOnKeyboard does not count the row's Space tiles either, so the
  // two lengths can be compared.
  std::u16string letters;
  for (char16_t ch : wanted)
    if (ch != u' ') letters += ch;
  return TypeOnKeyboard(c, *kb, letters, "for word " + idText);
}

// Taps a free key for each letter; a whole answer skips the letters already fixed in the row.
bool Driver::TypeOnKeyboard(const ScriptCommand& c, WordKeyboard& kb, const std::u16string& letters,
                            const std::string& what) {
  Engine& e = app_.engine();
  std::vector<Letter*> row;
  for (Letter* t : kb.word)
    if (t && t->type != LetterScaleType::Space) row.push_back(t);
  // With five tiles, the first and third solved, "HOUSE" types O, S and E. A text of another
  // length is typed as it stands, so a script may also give just the missing letters, "OSE".
  std::u16string toType;
  if (letters.size() == row.size()) {
    for (size_t i = 0; i < row.size(); ++i)
      if (!row[i]->isSolved) toType += letters[i];
  } else {
    toType = letters;
  }
  for (char16_t ch : toType) {
    Letter* key = nullptr;
    for (Letter* k : kb.keyboardLtrs) {
      // A key with a partner is already in use, so a doubled letter needs a second tile of that
      // letter. "SPLIT" nodes sit among the keys but are not letters to type.
      if (!k || k->partner() || !k->node()->activeInHierarchy() || k->node()->name == "SPLIT") continue;
      if (Upper(k->letter()) != Upper(std::u16string(1, ch))) continue;
      // A key without a button is accepted; one whose button is disabled is passed over.
      if (k->button && !k->button->IsInteractable()) continue;
      key = k;
      break;
    }
    if (!key) {
      // This list leaves out the activity and button checks of the search above, so it can name a
      // key that the search skipped.
      std::string keys;
      for (Letter* k : kb.keyboardLtrs)
        if (k && !k->partner() && k->node()->name != "SPLIT") keys += ToU8(k->letter());
      return Fail(c, "no free key \"KL = " + ToU8(std::u16string(1, ch)) + "\" " + what + " (free keys: " + keys + ")");
    }
    const Vec2 at = TopLeftRect(e, key->node()).center();
    // The tap must land on the key itself: a tile lying over it would take the letter, and the
    // word would lack it while the script went on as if typed.
    Node* hit = e.HitTest(ToEngine(at), true);
    while (hit && hit != key->node()) hit = hit->parent();
    // The walk up the parents ends at null when it never meets the key's node, which means
    // something else would get the tap.
    if (!hit) {
      // Tested again because the walk has used up the first result, and the message needs the node
      // on top.
      Node* top = e.HitTest(ToEngine(at), true);
      return Fail(c, "the key \"" + key->node()->name + "\" " + what + " is covered by \"" +
                         (top ? top->name : std::string("nothing")) + "\"");
    }
    Tap(at);
  }
  return true;
}

// Acts out a new start of the program within the same process. The order matters: the scenes are
// unloaded, the state is reset, the launch options are put back, and only then is the loading
// scene loaded. The driver's own frame count and advanced time stay, so the wall clock runs on
// across the restart.
void Driver::Restart() {
  Engine& e = app_.engine();
  e.UnloadAll();
  // A new process starts with nothing in memory but the files of the data folder.
  ResetProcessState();
  // The host's advert readiness option holds for the new run too.
  AdvertReadiness readiness = AdvertReadiness::Ready;
  ParseAdvertReadiness(app_.options().adverts, &readiness);
  // Replaces whatever an earlier adverts command had set.
  HouseAdvertService::readiness = readiness;
  AllowDeveloperTools(app_.options().developer);
  e.LoadScene(kLoadingScene);
  // emplace drops the earlier launch, finished or not, so the level from the command line is
  // opened again.
  if (!app_.options().level.empty()) launch_.emplace(app_.options().level);
}

bool Driver::Screenshot(const ScriptCommand& c, const std::string& file) {
  // Draws the present state before saving it. No Step runs, so taking a picture does not move the
  // game or its clock.
  app_.backend().Present(app_.engine());
  if (!app_.backend().Screenshot(file)) return Fail(c, "cannot write the screenshot " + file);
  return true;
}

// The index is not checked here: it must stay below the minimum argument count in the command's
// table entry, which the parser enforces. On a bad number the failure is already stored, so
// handlers just return false.
bool Driver::Number(const ScriptCommand& c, size_t i, double* out) {
  if (ParseNumber(c.args[i], out)) return true;
  Fail(c, "'" + c.args[i] + "' is not a number");
  return false;
}

// Every driver command in one place: its name, argument counts, usage line and what it does.
// The script parser checks names and counts against this table before anything runs.
const std::vector<Driver::Command>& Driver::Commands() {
  // Built once and kept for the whole run. Each entry holds the form the parser checks against and
  // a handler that captures nothing and gets the driver as an argument. A handler returns false
  // only after a failure has been stored.
  static const std::vector<Command> table = {
      {"wait", 1, 1, "wait SECONDS",
       [](Driver& d, const ScriptCommand& c) {
         double s = 0;
         if (!d.Number(c, 0, &s)) return false;
         d.Frames(FramesFor(s));
         return true;
       }},
      {"tap", 2, 2, "tap X Y",
       [](Driver& d, const ScriptCommand& c) {
         double x = 0, y = 0;
         if (!d.Number(c, 0, &x) || !d.Number(c, 1, &y)) return false;
         d.Tap({static_cast<float>(x), static_cast<float>(y)});
         return true;
       }},
      {"tap-node", 1, 1, "tap-node NAME",
       [](Driver& d, const ScriptCommand& c) {
         return d.TapNode(c, c.args[0]);
       }},
      {"drag", 5, 5, "drag X1 Y1 X2 Y2 SECONDS",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         double x1, y1, x2, y2, s;
         if (!d.Number(c, 0, &x1) || !d.Number(c, 1, &y1) || !d.Number(c, 2, &x2) || !d.Number(c, 3, &y2) ||
             !d.Number(c, 4, &s))
           return false;
         const Vec2 p1 = d.ToEngine({static_cast<float>(x1), static_cast<float>(y1)});
         const Vec2 p2 = d.ToEngine({static_cast<float>(x2), static_cast<float>(y2)});
         e.QueueInput(InputEvent(InputEvent::PointerMove, p1));
         e.QueueInput(InputEvent(InputEvent::PointerDown, p1));
         d.Step();
         // At least one move is made even for 0 seconds. A drag of 0.5 s makes 30 moves and, with
         // the press and the release, takes 32 frames.
         const int n = std::max(1, FramesFor(s));
         for (int i = 1; i <= n; ++i) {
           // The last pass has i equal to n, so the pointer reaches the end point before it is
           // released there.
           e.QueueInput(InputEvent(InputEvent::PointerMove, Vec2::Lerp(p1, p2, static_cast<float>(i) / n)));
           d.Step();
         }
         e.QueueInput(InputEvent(InputEvent::PointerUp, p2));
         d.Step();
         return true;
       }},
      {"key", 1, 1, "key NAME",
       [](Driver& d, const ScriptCommand& c) {
         return d.Key(c, c.args[0]);
       }},
      {"enter-word", 2, 2, "enter-word ID TEXT",
       [](Driver& d, const ScriptCommand& c) {
         return d.EnterWord(c, c.args[0], c.args[1]);
       }},
      {"enter-quiz", 1, 1, "enter-quiz TEXT",
       [](Driver& d, const ScriptCommand& c) {
         return d.EnterQuiz(c, c.args[0]);
       }},
      {"solve-quiz", 0, 0, "solve-quiz",
       [](Driver& d, const ScriptCommand& c) {
         return d.SolveQuiz(c);
       }},
      {"advance-clock", 1, 1, "advance-clock SECONDS",
       [](Driver& d, const ScriptCommand& c) {
         double s = 0;
         if (!d.Number(c, 0, &s)) return false;
         // Back as well (a player may set the device's clock back), but within the clock's range:
         // past it the game's dates would overflow, refused as --now refuses them.
         const double now = static_cast<double>(d.frames_) / 60.0 + d.advanced_;
         // room is the time left ahead of the present clock and back the time behind it. With 120
         // frames run and 58 s advanced, now is 60; if the latest time lies 1000 s after the
         // start, 940 s are left.
         const double room = std::chrono::duration<double>(WallClock::Latest() - d.wallStart_).count() - now;
         const double back = std::chrono::duration<double>(d.wallStart_ - WallClock::Earliest()).count() + now;
         // The latest time itself is refused, while the check below lets the clock go back exactly
         // to the earliest.
         if (!(s < room))
           return d.Fail(c, "the clock would pass the end of its range (the year " +
                                std::to_string(WallClock::kLastYear) + "); at most " + std::to_string(room) +
                                " seconds are left");
         if (!(-s <= back))
           return d.Fail(c, "the clock would go back before its range (the year " +
                                std::to_string(WallClock::kFirstYear) + ")");
         d.advanced_ += s;
         // Moves the clock without running a frame; the game meets the new time in the next Step.
         d.SyncWallClock();
         return true;
       }},
      {"focus", 1, 1, "focus lost|gained",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         if (a[0] != "lost" && a[0] != "gained") return d.Fail(c, "focus wants lost or gained, not '" + a[0] + "'");
         e.QueueInput(InputEvent(a[0] == "lost" ? InputEvent::FocusLost : InputEvent::FocusGained));
         d.Step();
         return true;
       }},
      {"restart", 0, 0, "restart",
       [](Driver& d, const ScriptCommand& c) {
         d.Restart();
         return true;
       }},
      {"screenshot", 1, 1, "screenshot FILE",
       [](Driver& d, const ScriptCommand& c) {
         return d.Screenshot(c, c.args[0]);
       }},
      {"dump", 1, 1, "dump FILE",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         // A plain path on the disk, unlike write-file and expect-file, which go through Storage.
         std::ofstream out(a[0]);
         if (!out) return d.Fail(c, "cannot write " + a[0]);
         out << Dump(e).dump(1) << "\n";
         return true;
       }},
      {"expect-node", 1, 1, "expect-node NAME",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         // Passes at the first check that finds the node, even if it vanishes a moment later.
         if (d.WaitFor([&] { return FindVisible(e, a[0]) != nullptr; }, kSettleSeconds)) return true;
         return d.Fail(c, "no visible node \"" + a[0] + "\" in scene \"" + e.activeScene() + "\"" + Suggest(e, a[0]));
       }},
      {"expect-text", 2, 2, "expect-text NAME TEXT",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         const std::string want = Unescape(a[1]);
         std::optional<std::string> seen;
         auto ok = [&] {
           Node* n = FindVisible(e, a[0]);
           seen = TextOf(n);
           // Looks in the text with its tags and without them, so "Hi you" is found in "<b>Hi</b>
           // you" and so is "<b>". seen keeps the last text for the message.
           return seen && (seen->find(want) != std::string::npos || StripRichTags(*seen).find(want) != std::string::npos);
         };
         if (d.WaitFor(ok, kSettleSeconds)) return true;
         if (!FindVisible(e, a[0])) return d.Fail(c, "no visible node \"" + a[0] + "\"" + Suggest(e, a[0]));
         if (!seen) return d.Fail(c, "the node \"" + a[0] + "\" shows no text");
         return d.Fail(c, "\"" + a[0] + "\" shows \"" + *seen + "\", not \"" + want + "\"");
       }},
      {"expect-no-text", 2, 2, "expect-no-text NAME TEXT",
       [](Driver& d, const ScriptCommand& c) {
         // Checked once: the text must not be there now (a shared result without the answers).
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         const std::string unwanted = Unescape(a[1]);
         Node* n = FindVisible(e, a[0]);
         // A missing node or one without text is a failure, so a mistyped name cannot pass as
         // proof that the text is absent.
         if (!n) return d.Fail(c, "no visible node \"" + a[0] + "\"" + Suggest(e, a[0]));
         std::optional<std::string> seen = TextOf(n);
         if (!seen) return d.Fail(c, "the node \"" + a[0] + "\" shows no text");
         if (seen->find(unwanted) != std::string::npos || StripRichTags(*seen).find(unwanted) != std::string::npos)
           return d.Fail(c, "\"" + a[0] + "\" shows \"" + *seen + "\", which holds \"" + unwanted + "\"");
         return true;
       }},
      {"expect-no-node", 1, 1, "expect-no-node NAME",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         // Passes as soon as the node is not visible, so a node that has yet to appear passes at
         // once. A script that means "it went away" should expect the node first.
         if (d.WaitFor([&] { return FindVisible(e, a[0]) == nullptr; }, kSettleSeconds)) return true;
         return d.Fail(c, "the node \"" + a[0] + "\" is still visible");
       }},
      {"expect-apart", 2, 2, "expect-apart NAME1 NAME2",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         // Waits for both to show, then looks once: where they stand now must not overlap.
         Node *first = nullptr, *second = nullptr;
         // Both have to be visible in the same check, so the two rects compared below belong to
         // the same frame.
         auto shown = [&] {
           first = FindVisible(e, a[0]);
           second = FindVisible(e, a[1]);
           return first && second;
         };
         if (!d.WaitFor(shown, kSettleSeconds))
           return d.Fail(c, "no visible node \"" + (first ? a[1] : a[0]) + "\"" + Suggest(e, first ? a[1] : a[0]));
         const Rect r1 = TopLeftRect(e, first), r2 = TopLeftRect(e, second);
         // Width and height of the shared area, negative when there is a gap. Rects from 0 to 100
         // and from 100 to 200 share a width of 0.
         const float w = std::min(r1.x + r1.w, r2.x + r2.w) - std::max(r1.x, r2.x);
         const float h = std::min(r1.y + r1.h, r2.y + r2.h) - std::max(r1.y, r2.y);
         // Being clear along one axis is enough. Up to half a unit of overlap is forgiven, so
         // edges that touch after rounding still count as apart.
         if (w <= 0.5f || h <= 0.5f) return true;
         auto text = [](const Rect& r) {
           return "[" + std::to_string(std::lround(r.x)) + ", " + std::to_string(std::lround(r.y)) + ", " +
                  std::to_string(std::lround(r.w)) + ", " + std::to_string(std::lround(r.h)) + "]";
         };
         return d.Fail(c, "\"" + a[0] + "\" " + text(r1) + " overlaps \"" + a[1] + "\" " + text(r2));
       }},
      {"expect-framed", 0, 0, "expect-framed",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         // Every word still to guess shows its whole box on the screen, under the top bar; while
         // the word panel is open, the selected word's box stands clear of it (waits up to 5 s
         // for the camera to settle).
         std::string off;
         auto framed = [&] {
           // Emptied on each check, so the message names only the words that were still wrong at
           // the last one.
           off.clear();
           const Vec2 canvas = e.canvasSize();
           // Without a top bar the words may reach the top of the canvas.
           float top = 0;
           if (Node* bar = FindVisible(e, "TopBar")) top = TopLeftRect(e, bar).yMax();
           std::optional<Rect> panel;
           // The panel counts only in its "open" state; while it is in another state, every
           // unsolved word is checked against the screen instead.
           if (Node* p = FindVisible(e, "WordPanel", true))
             if (auto* a = p->GetComponent<UAnimObject>(); a && StateName(*a) == "open") panel = TopLeftRect(e, p);
           int count = 0;
           for (auto& [id, wo] : GameManager::levelData) {
             if (!wo || wo->data.state == WordState::Invisible || wo->data.state == WordState::Solved) continue;
             if (panel && wo != WordObject::activeWord) continue;
             const Rect r = TopLeftRect(e, wo->Box());
             // Half a unit of tolerance on each side keeps rounding from failing a box that sits
             // right on the edge.
             const bool on = r.x >= -0.5f && r.y >= top - 0.5f && r.xMax() <= canvas.x + 0.5f && r.yMax() <= canvas.y + 0.5f;
             const bool under = panel && r.Overlaps(*panel);
             // count is raised after use, so the first name gets no comma. With no word left to
             // guess, the list stays empty and the check passes.
             if (!on || under) off += (count++ ? ", " : "") + wo->node()->name + (under ? " (under the panel)" : "");
           }
           return off.empty();
         };
         if (d.WaitFor(framed, kSettleSeconds)) return true;
         return d.Fail(c, "not framed: " + off);
       }},
      {"expect-state", 2, 2, "expect-state NAME STATE",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         const auto& a = c.args;
         std::string seen;
         auto ok = [&] {
           Node* n = FindVisible(e, a[0]);
           auto* anim = n ? n->GetComponent<UAnimObject>() : nullptr;
           seen = anim ? StateName(*anim) : "";
           // The name alone is not enough: the transition must have ended too, so the next command
           // finds the element at rest.
           return anim && seen == a[1] && !anim->transition.IsRunning();
         };
         if (d.WaitFor(ok, kSettleSeconds)) return true;
         if (!FindVisible(e, a[0])) return d.Fail(c, "no visible node \"" + a[0] + "\"" + Suggest(e, a[0]));
         if (seen.empty()) return d.Fail(c, "the node \"" + a[0] + "\" has no animation states");
         return d.Fail(c, "\"" + a[0] + "\" is in state \"" + seen + "\", not \"" + a[1] + "\"");
       }},
      {"expect-file", 2, 2, "expect-file PATH TEXT",
       [](Driver& d, const ScriptCommand& c) {
         const auto& a = c.args;
         const std::string want = Unescape(a[1]);
         std::optional<std::string> content;
         // Read again on each check, since a save may come some frames after the action that
         // caused it.
         auto ok = [&] {
           content = Storage::Get().Read(a[0]);
           return content && content->find(want) != std::string::npos;
         };
         if (d.WaitFor(ok, kSettleSeconds)) return true;
         if (!content) return d.Fail(c, "no file " + Storage::Get().Describe(a[0]));
         // Long files are cut to their first 600 bytes to keep the message readable.
         std::string shown = content->size() > 600 ? content->substr(0, 600) + "..." : *content;
         return d.Fail(c, Storage::Get().Describe(a[0]) + " does not contain \"" + want + "\"; it holds:\n" + shown);
       }},
      {"resize", 2, 2, "resize W H",
       [](Driver& d, const ScriptCommand& c) {
         Engine& e = d.app_.engine();
         double w = 0, h = 0;
         if (!d.Number(c, 0, &w) || !d.Number(c, 1, &h)) return false;
         if (w < 64 || h < 64 || w > 8192 || h > 8192) return d.Fail(c, "a size is 64 to 8192 pixels each way");
         d.app_.backend().Resize(e, static_cast<int>(w), static_cast<int>(h));
         // One frame runs at the new size before the next command looks at any position.
         d.Step();
         return true;
       }},
      {"write-file", 2, 2, "write-file PATH TEXT",
       [](Driver& d, const ScriptCommand& c) {
         const auto& a = c.args;
         // Seeds the data folder (an inventory, a progress file) before the game reads it.
         if (!Storage::Get().Write(a[0], Unescape(a[1])))
           return d.Fail(c, "cannot write " + Storage::Get().Describe(a[0]));
         return true;
       }},
      {"adverts", 1, 1, "adverts ready|none|fail",
       [](Driver& d, const ScriptCommand& c) {
         // The desktop advert from now on: ready, never ready, or shown and then failing.
         AdvertReadiness r;
         if (!ParseAdvertReadiness(c.args[0], &r))
           return d.Fail(c, "adverts wants ready, none or fail, not '" + c.args[0] + "'");
         // Holds until the next adverts command or a restart, which goes back to the launch
         // option.
         HouseAdvertService::readiness = r;
         return true;
       }},
      {"activate-offer", 1, 1, "activate-offer PRODUCT_ID",
       [](Driver& d, const ScriptCommand& c) {
         // As a quest offers a pack: a timer offer starts its count-down and pops up.
         ValuePackData* offer = Remote::FindValuePack(c.args[0]);
         if (!offer) return d.Fail(c, "no offer with the product id \"" + c.args[0] + "\"");
         offer->Activate();
         d.Step();
         return true;
       }},
  };
  return table;
}

bool Driver::Exec(const ScriptCommand& c) {
  for (const Command& command : Commands())
    if (c.name == command.form.name) return command.run(*this, c);
  // Reached only by a command that did not pass the parser's check against the same table.
  return Fail(c, "not a driver command");
}

// Copies the forms out of the table once, so a new entry in Commands is known to the parser
// without a second list to keep.
const std::vector<ScriptCommandSpec>& ScriptCommands() {
  static const std::vector<ScriptCommandSpec> forms = [] {
    std::vector<ScriptCommandSpec> out;
    for (const Driver::Command& command : Driver::Commands()) out.push_back(command.form);
    return out;
  }();
  return forms;
}

int Driver::Run() {
  // MW_DRIVER_TRACE=1: a line on stdout as each command completes (the crash trials learn from it
  // what the game had reported when it was killed).
  // A line is told once the saves it made are on the disk, not merely taken by the storage.
  const char* traceEnv = std::getenv("MW_DRIVER_TRACE");
  // Any value other than an empty one or "0" turns the trace on, "false" included.
  trace_ = traceEnv && *traceEnv && std::string(traceEnv) != "0";
  for (const ScriptCommand& c : commands_) {
    if (!Exec(c)) return 1;
    if (trace_) {
      // Notes how many writes had been made when the line ended. If that is 7 and only 5 have
      // settled, the line waits in the queue until the count reaches 7; meanwhile the script goes
      // on, and Step tells the line later.
      traced_.push_back({c.line, Storage::Get().writesMade()});
      TellSaved();
    }
    // A failed level launch is noticed between commands, after the one during which it happened.
    if (launch_ && launch_->done() && !launch_->error().empty()) {
      failure_ = "--level: " + launch_->error();
      return 1;
    }
  }
  if (trace_) {
    // Brings the outstanding writes to an end, so the lines still waiting can be told before the
    // program leaves.
    Storage::Get().Flush();
    TellSaved();
  }
  return 0;
}

// Tells the waiting lines in script order and stops at the first whose writes have not settled. A
// command that saved nothing new has the same count as the one before it and is told along with
// it.
void Driver::TellSaved() {
  const uint64_t settled = Storage::Get().writesSettled();
  bool told = false;
  while (!traced_.empty() && traced_.front().second <= settled) {
    // A line whose saves finished but did not all reach the disk is not done.
    const bool failed = Storage::Get().WriteFailedIn(tracedUpTo_, traced_.front().second);
    // Moves on with each line, so that a failed write is asked about only between the previous
    // line's count and this one's.
    tracedUpTo_ = traced_.front().second;
    std::printf(failed ? "mindweave: unsaved line %d\n" : "mindweave: done line %d\n", traced_.front().first);
    traced_.pop_front();
    told = true;
  }
  // Output to a pipe is buffered, so without the flush a reader would miss lines if the process
  // were killed.
  if (told) std::fflush(stdout);
}

// --- the program's entry

namespace {

// Keeps the hand-driven wall clock in step with real frames in a window.
struct WindowClock {
  TimePoint start;
  // Negative until the first frame sets it to the backend's time.
  double begun = -1;
};

}  // namespace

// Exit codes: 2 for a script that cannot be read or parsed, 1 for a command that fails, 0 for a
// script that ran through. Without a script it is the app's own code, changed only by a failed
// level launch.
int RunWithDriver(App& app) {
  const RunOptions& o = app.options();
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::fprintf(stderr, "mindweave: cannot read the script %s\n", o.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptParse parsed = ParseScript(text.str());
    // Every parse error is printed, and nothing of the script runs if there is one.
    if (!parsed.errors.empty()) {
      for (const auto& err : parsed.errors) std::fprintf(stderr, "mindweave: %s: %s\n", o.script.c_str(), err.c_str());
      return 2;
    }
    // The driver polls the launch and sets the clock in its own Step, so this path does not use
    // the beforeFrame hook installed below.
    Driver driver(app, std::move(parsed.commands));
    int code = driver.Run();
    if (code != 0) std::fprintf(stderr, "mindweave: %s: %s\n", o.script.c_str(), driver.failure().c_str());
    return code;
  }

  // Shared, because the hook below keeps a copy and the launch's error is read here after the app
  // has run.
  std::shared_ptr<LevelLaunch> launch;
  if (!o.level.empty()) launch = std::make_shared<LevelLaunch>(o.level);
  std::shared_ptr<WindowClock> clock;
  if (!o.now.empty()) {
    DateTime start;
    WallClock::ParseLocal(o.now, &start);
    clock = std::make_shared<WindowClock>();
    clock->start = WallClock::FromLocal(start);
    WallClock::Get().SetManual(clock->start);
  }
  // A run without a window or with a set number of frames counts time by frames, so it does not
  // depend on the machine's speed.
  const bool fixedSteps = o.headless || o.frames >= 0;
  app.beforeFrame = [launch, clock, fixedSteps](App& a) {
    if (launch && !launch->done()) launch->Poll(a.engine());
    if (clock) {
      // Fixed steps advance the clock by 1/60 s a frame; a window by the real time that passed.
      double seconds = fixedSteps ? a.frame() * App::kFixedStep : 0;
      if (!fixedSteps) {
        // Time starts at the first frame rather than at the program's start, so a slow start does
        // not push the clock ahead of --now.
        if (clock->begun < 0) clock->begun = a.backend().Now();
        seconds = a.backend().Now() - clock->begun;
      }
      WallClock::Get().SetManual(
          clock->start + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds)));
    }
  };
  int code = app.Run();
  if (launch && !launch->error().empty()) {
    std::fprintf(stderr, "mindweave: --level: %s\n", launch->error().c_str());
    // A failed launch turns a clean exit into 2, but an error code from the app itself is kept.
    if (code == 0) code = 2;
  }
  return code;
}

}  // namespace mw
