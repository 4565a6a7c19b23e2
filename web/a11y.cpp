/*
 * Describes what is on the canvas as a JSON array of buttons, switches and texts, each with a
 * spoken name, a box and a point to tap. SceneMirror walks the scene root and then the persistent
 * root with Collect, sorts the entries into reading order and converts them from canvas units with
 * y up to scaled units with y down. Collect decides what gets an entry and hit-tests the engine to
 * leave out what is covered. Names come from visible text first and from node names as a fallback;
 * those of words also depend on the global GameManager::levelData.
 */
#include "web/a11y.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/letter.h"
#include "core/word_object.h"
#include "framework/utf.h"
#include "platform/engine.h"
#include "platform/richtext.h"
#include "platform/ui.h"

namespace mw::web {
namespace {

// Lives only within one SceneMirror call, as the node pointer is borrowed from the scene. The tap
// point is the one Reach found for a control, or the centre for a text; checked is set for
// switches alone.
struct Entry {
  const Node* node;
  std::string role, name;
  std::optional<bool> checked;
  Rect rect;  // canvas units, y up
  Vec2 tap;
};

// A point of the node a finger reaches (nothing drawn over it), if any: the centre or one of
// four points around it.
std::optional<Vec2> Reach(Engine& e, const Node* n, const Rect& r) {
  const Vec2 screen = e.canvasSize();
  const Vec2 points[] = {r.center(), {r.x + r.w * 0.25f, r.y + r.h * 0.5f}, {r.x + r.w * 0.75f, r.y + r.h * 0.5f},
                         {r.x + r.w * 0.5f, r.y + r.h * 0.25f}, {r.x + r.w * 0.5f, r.y + r.h * 0.75f}};
  // The centre is tried first, and points off the canvas are skipped. A control 100 wide at x =
  // -60 has its centre at -10, but its three-quarter point at 15 can still be tapped.
  for (Vec2 p : points) {
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
    Node* hit = e.HitTest(p);
    // A hit on a child, such as the caption drawn over a button, counts as reaching the button.
    if (hit && (hit == n || hit->IsDescendantOf(n))) return p;
  }
  return std::nullopt;
}

// Line breaks and tabs become spaces before runs are collapsed, so "Play\n\nnow" reads "Play now".
// Text of nothing but blanks comes out empty, which callers take as no text.
std::string Plain(const std::string& text) {
  std::string s = StripRichTags(text);
  for (char& c : s)
    if (c == '\n' || c == '\t') c = ' ';
  s.erase(std::unique(s.begin(), s.end(), [](char a, char b) { return a == ' ' && b == ' '; }), s.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// The texts below a node, in order (a button's caption, a card's lines).
std::string Texts(const Node* n) {
  std::string out;
  auto walk = [&](auto& self, const Node* at) -> void {
    // An inactive node ends the walk for everything below it.
    if (!at->activeInHierarchy()) return;
    if (auto* l = at->GetComponent<Label>(); l && l->color.a > 0.05f) {  // an unseen text is not read
      std::string t = Plain(l->text());
      // Collect cuts a switch's name at this ", ", so the separator has to stay the same in both
      // places.
      if (!t.empty()) out += (out.empty() ? "" : ", ") + t;
    }
    for (auto& c : at->children()) self(self, c.get());
  };
  walk(walk, n);
  return out;
}

// "SettingsButton" -> "Settings", "BackButton" -> "Back": the name of a control with no text.
std::string FromNodeName(std::string name) {
  // "Tab: Free" reads "Free"; a numbered one ("TitleCloud: 3") keeps what it is: "Title Cloud 3".
  if (size_t colon = name.find(": "); colon != std::string::npos) {
    std::string rest = name.substr(colon + 2);
    bool number = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    name = number ? name.substr(0, colon) + " " + rest : rest;
  }
  // An ending is removed only if something is left before it, so a node called just "Button" keeps
  // its name.
  for (const char* tail : {"Button", "Btn"})
    if (name.size() > std::string(tail).size() && name.compare(name.size() - std::string(tail).size(), std::string::npos, tail) == 0)
      name.erase(name.size() - std::string(tail).size());
  // A cross in a corner ("SettingsX") closes what it sits on.
  if (name.size() > 1 && name.back() == 'X' && name[name.size() - 2] >= 'a' && name[name.size() - 2] <= 'z') return "Close";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // A space goes in only between a small and a capital letter: "TitleCloud" becomes "Title
    // Cloud", while "HUDPanel" stays as it is.
    if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
    out += c;
  }
  return out;
}

// "Word 4 of 12, 5 letters, associated with Sea"; a solved word reads its answer.
std::string WordName(const WordObject& w) {
  std::vector<int32_t> ids;
  // Phantom words are left out of both the position and the total.
  for (auto& [id, wo] : GameManager::levelData)
    if (wo && wo->data.type != WordData::Type::PhantomWord) ids.push_back(id);
  // Sorting by id makes a word's number independent of the order in which levelData is walked.
  std::sort(ids.begin(), ids.end());
  size_t at = std::find(ids.begin(), ids.end(), w.data.id) - ids.begin();
  std::string name = "Word " + std::to_string(at + 1) + " of " + std::to_string(ids.size());
  if (w.data.state == WordState::Solved) return name + ", " + ToU8(w.data.answer) + ", solved";
  size_t letters = 0;
  // Characters that IsLetter refuses are not counted, so the number can be smaller than the
  // answer's length.
  for (char16_t c : w.data.answer)
    if (WordData::IsLetter(c)) ++letters;
  name += ", " + std::to_string(letters) + (letters == 1 ? " letter" : " letters");
  std::string associations = Plain(w.data.GetAssociations());
  // The prefix is 16 characters long, and cutting it lets the phrase go on in lower case. Text
  // that starts otherwise is left out, so this must follow the wording of GetAssociations.
  if (associations.rfind("Associated with ", 0) == 0) name += ", associated with " + associations.substr(16);
  return name;
}

// "12 gems", "3 keys", "10 of 10 lives": what a counter's number counts.
std::optional<std::string> CounterName(const Node* n, const std::string& text) {
  // The unit is guessed from the node's name, which must also contain "Count": "GemCount" with
  // "12" reads "12 gems". A slash is spoken as "of", so "10/10" becomes "10 of 10".
  const std::string& id = n->name;
  const char* unit = id.find("Gem") != std::string::npos    ? "gems"
                     : id.find("Key") != std::string::npos  ? "keys"
                     : id.find("Li") != std::string::npos && id.find("Count") != std::string::npos ? "lives"
                                                                                                   : nullptr;
  if (!unit || id.find("Count") == std::string::npos || text.empty()) return std::nullopt;
  std::string t = text;
  if (size_t slash = t.find('/'); slash != std::string::npos) t = t.substr(0, slash) + " of " + t.substr(slash + 1);
  return t + " " + unit;
}

// The outermost pressable node speaks for its whole subtree: it gives at most one entry, and the
// texts inside it go into its name instead of being listed again.
void Collect(Engine& e, const Node* n, bool insidePressable, std::vector<Entry>& out) {
  if (!n->activeInHierarchy()) return;
  auto* button = n->GetComponent<Button>();
  auto* toggle = n->GetComponent<Toggle>();
  auto* word = n->GetComponent<WordObject>();
  auto* letter = n->GetComponent<Letter>();
  // A word is pressable without any button. A disabled button or switch is not, so the labels
  // inside it are read as plain texts.
  const bool pressable = (button && button->IsInteractable()) || (toggle && toggle->interactable) || word;
  if (pressable && !insidePressable) {
    Rect r = e.CanvasRect(n);
    if (r.w > 1 && r.h > 1) {
      // A control with no reachable point gets no entry, and its texts stay silent too, since the
      // children are still visited as inside a pressable.
      if (auto p = Reach(e, n, r)) {
        Entry en{n, toggle ? "switch" : "button", "", std::nullopt, r, *p};
        if (word) {
          en.name = WordName(*word);
        } else if (letter) {
          en.name = Plain(ToU8(letter->letter()));
          // Plain trims a blank tile down to nothing, and a control needs a name to be read out.
          if (en.name == " " || en.name.empty()) en.name = "Space";
        } else if (toggle) {
          en.checked = toggle->isOn;
          // A switch reads its row's caption.
          en.name = n->parent() ? Plain(Texts(n->parent())) : "";
          // The row's texts arrive joined by ", ", and only the first is kept: "Music, On" becomes
          // "Music".
          if (size_t comma = en.name.find(", "); comma != std::string::npos) en.name = en.name.substr(0, comma);
          if (en.name.empty()) en.name = FromNodeName(n->name);
        } else {
          en.name = Texts(n);
          if (en.name.empty()) en.name = FromNodeName(n->name);
        }
        out.push_back(std::move(en));
      }
    }
  } else if (!pressable && !insidePressable) {
    if (auto* l = n->GetComponent<Label>()) {
      std::string text = Plain(l->text());
      Rect r = e.CanvasRect(n);
      const Vec2 screen = e.canvasSize();
      Vec2 c = r.center();
      if (!text.empty() && r.w >= 1 && r.h >= 1 && c.x >= 0 && c.y >= 0 && c.x <= screen.x && c.y <= screen.y && l->color.a > 0.05f) {
        // A text under a dialog's dimmed backdrop is not read: what covers its middle must be
        // its own card.
        Node* hit = e.HitTest(c);
        // The text is uncovered if nothing is hit, if the hit node is one of its ancestors, or if
        // it lies under the same parent, as the label itself or a sibling does. A backdrop from
        // another branch meets none of these.
        bool covered = hit && !n->IsDescendantOf(hit) && !hit->IsDescendantOf(n->parent() ? n->parent() : n);
        if (!covered) {
          // The number may sit in a plainly named label below the counter: "Text" under "GemCount"
          // with "12" gets its unit from the parent. The label's own name is tried first.
          const Node* counter = n->parent() && n->name.find("Count") == std::string::npos ? n->parent() : n;
          auto counted = CounterName(n, text);
          if (!counted) counted = CounterName(counter, text);
          out.push_back(Entry{n, "text", counted ? *counted : text, std::nullopt, r, c});
        }
      }
    }
  }
  // The flag stays set all the way down once a pressable has been passed.
  for (auto& child : n->children()) Collect(e, child.get(), insidePressable || pressable, out);
}

}  // namespace

// Both roots go into one list before sorting, so persistent controls take their place among the
// scene's by position. The stable sort keeps the order of collection where neither entry comes
// first.
std::string SceneMirror(Engine& e, float cssPerPixel) {
  std::vector<Entry> entries;
  Collect(e, e.sceneRoot(), false, entries);
  Collect(e, e.persistentRoot(), false, entries);
  const float top = e.canvasSize().y;
  // Reading order: rows top to bottom (within a few units), then left to right.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    float ay = a.rect.yMax(), by = b.rect.yMax();
    if (std::abs(ay - by) > 8) return ay > by;
    return a.rect.x < b.rect.x;
  });
  const float k = e.canvasScale() * cssPerPixel;
  nlohmann::json out = nlohmann::json::array();
  for (const Entry& en : entries) {
    // The id is the node's address, so it means something only while that node lives; a double
    // holds it exactly up to 2 to the 53rd. The y is measured from the top edge: on a canvas 1000
    // high, a box whose top is at 900 gets y = 50 with k = 0.5. Boxes are rounded to whole units,
    // tap points are not.
    nlohmann::json j = {{"id", static_cast<double>(reinterpret_cast<uintptr_t>(en.node))},
                        {"node", en.node->name},
                        {"role", en.role},
                        {"name", en.name},
                        {"x", std::round(en.rect.x * k)},
                        {"y", std::round((top - en.rect.yMax()) * k)},
                        {"w", std::round(en.rect.w * k)},
                        {"h", std::round(en.rect.h * k)},
                        {"tx", en.tap.x * k},
                        {"ty", (top - en.tap.y) * k}};
    // The field is absent for everything but switches, so a switch that is off can be told from a
    // plain button.
    if (en.checked) j["checked"] = *en.checked;
    out.push_back(std::move(j));
  }
  // Bytes that are not valid UTF-8 become the replacement character; the default handler would
  // throw and lose the whole list over one bad name.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mw::web
