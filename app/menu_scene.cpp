// The menu scene as it stands while the level list is built: the title, a card that shows
// off rich text, a small word graph, an animated mascot and the play button.
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/ui_kit.h"
#include "framework/uanim_object.h"
#include "platform/clock.h"

namespace mw {
namespace {

// Sends an animated element back and forth between two of its states.
class StateShuttle : public Component {
 public:
  std::string a = "left", b = "right";
  float length = 0.9f, rest = 0.7f;
  void Start() override { Go(); }
  void Update() override {
    if (waiting_ && Clock::Get().time() >= next_) {
      waiting_ = false;
      toB_ = !toB_;
      Go();
    }
  }

 private:
  void Go() {
    auto* anim = node()->GetComponent<UAnimObject>();
    if (!anim) return;
    anim->ChangeState(toB_ ? b : a, length, [this] {
      waiting_ = true;
      next_ = Clock::Get().time() + rest;
    });
  }
  bool toB_ = true, waiting_ = false;
  double next_ = 0;
};

Node* Chip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& sprite, const std::string& value) {
  Node* chip = kit::Place(parent, name, anchor, offset, {330, 96});
  kit::AddImage(chip, kit::colors::kGlass, 48);
  Node* icon = kit::Place(chip, "Icon", {0, 0.5f}, {56, 2}, {92, 92});
  kit::AddSprite(icon, sprite);
  Node* text = kit::Place(chip, "Value", {0, 0.5f}, {180, 0}, {150, 80});
  Label* l = kit::AddLabel(text, value, 48, Color(1, 1, 1), kit::kDisplayFont);
  l->autoSize = true;
  l->wrap = false;
  l->fontSizeMin = 24;
  Node* plus = kit::Place(chip, "Plus", {1, 0.5f}, {-42, 0}, {64, 64});
  kit::AddImage(plus, kit::colors::kAccent, 32);
  kit::AddLabel(kit::Fill(plus, "Text"), "+", 52, Color(1, 1, 1), kit::kDisplayFont);
  return chip;
}

// Three words on a little board: solved, open and locked, joined by lines.
void WordGraph(Node* parent, Vec2 offset) {
  Node* graph = kit::Place(parent, "Graph", {0.5f, 1}, offset, {760, 180});
  auto* lines = graph->AddComponent<MeshView>();
  struct Word {
    const char* text;
    Vec2 at;
    Color fill, ink;
  } words[] = {
      {"OCEAN", {-250, 10}, Color::RGB(0x4C, 0xC9, 0x8F), Color(1, 1, 1)},
      {"WAVE", {40, 50}, Color(1, 1, 1), kit::colors::kInk},
      {"S _ _ F", {270, -30}, Color::RGB(0xEE, 0xEA, 0xFF), kit::colors::kMuted},
  };
  lines->AddLine(words[0].at, words[1].at, 10, Color::RGB(0x4C, 0xC9, 0x8F));
  lines->AddLine(words[1].at, words[2].at, 10, Color::RGB(0xD6, 0xCF, 0xF5));
  for (const auto& w : words) {
    Node* box = kit::Card(graph, std::string("Word ") + w.text, {0.5f, 0.5f}, w.at, {210, 84}, w.fill, 24, 6);
    if (w.fill == Color(1, 1, 1)) {
      Node* ring = kit::Fill(box, "Outline");
      Image* o = kit::AddImage(ring, kit::colors::kViolet, 24);
      o->outline = 5;
    }
    Node* t = kit::Fill(box, "Text");
    kit::AddLabel(t, w.text, 40, w.ink, kit::kDisplayFont);
  }
}

}  // namespace

void BuildMenuScene(Node& root) {
  Engine* engine = Engine::Get();
  bool portrait = !engine || engine->portrait();
  root.AddComponent<OrientationWatch>();

  Node* sky = kit::Fill(&root, "Sky");
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  kit::AddImage(kit::Place(&root, "GlowA", {0, 1}, {120, -300}, {900, 900}), Color(1, 1, 1, 0.05f), 450);
  kit::AddImage(kit::Place(&root, "GlowB", {1, 0}, {-80, 360}, {1100, 1100}), Color(1, 0.7f, 0.9f, 0.06f), 550);

  Chip(&root, "Gems", {0, 1}, {215, -90}, "gems", "1,250");
  Chip(&root, "Lives", {1, 1}, {-215, -90}, "hearth", "5");

  // Portrait stacks everything in one column; landscape puts the title beside the card.
  Vec2 logoAt = portrait ? Vec2{0, 720} : Vec2{-500, 230};
  Vec2 titleAt = portrait ? Vec2{0, 545} : Vec2{-500, 40};
  Vec2 cardAt = portrait ? Vec2{0, -60} : Vec2{380, -80};
  Vec2 cardSize{920, 700};
  Vec2 playAt = portrait ? Vec2{0, -590} : Vec2{-500, -250};
  float hop = portrait ? 300 : 240;  // how far the mascot travels along the card

  Node* centre = kit::Place(&root, "Centre", {0.5f, 0.5f}, {0, 0}, {10, 10});
  kit::AddSprite(kit::Place(centre, "Logo", {0.5f, 0.5f}, logoAt, {210, 210}), "logo");
  kit::AddLabel(kit::Place(centre, "Title", {0.5f, 0.5f}, titleAt, {900, 160}),
                "<material=\"CC H2\">Mindweave</material>", 130, Color(1, 1, 1), kit::kDisplayFont);

  Node* card = kit::Card(centre, "Card", {0.5f, 0.5f}, cardAt, cardSize, kit::colors::kCard, 56, 18);
  WordGraph(card, {0, -130});
  Node* heading = kit::Place(card, "Heading", {0.5f, 1}, {0, -285}, {840, 80});
  kit::AddLabel(heading, "Welcome to <color=#6C4CF0>Mind</color><color=#FF7A3D>weave</color>!", 62, kit::colors::kInk,
                kit::kDisplayFont);
  Node* body = kit::Place(card, "Body", {0.5f, 1}, {0, -440}, {820, 210});
  Label* bodyText = kit::AddLabel(body,
                                  "Guess a word and its neighbours <b>open up</b>. Solve <#E9AA21>key words</color> "
                                  "for <sprite name=keys1> and collect <sprite name=gems> <b>gems</b>.",
                                  44, kit::colors::kInk);
  bodyText->lineSpacing = 1.05f;
  Node* boosters = kit::Place(card, "Boosters", {0.5f, 0}, {0, 80}, {820, 90});
  kit::AddLabel(boosters,
                "<size=80%><#747096>Boosters</color></size>  <sprite name=r1> <sprite name=r50> <sprite name=re> "
                "<sprite name=hourglass>",
                60, kit::colors::kInk);

  // The mascot hops along the top of the card between two animated states.
  Node* mascot = kit::Place(card, "Mascot", {0.5f, 1}, {-hop, 60}, {170, 170});
  kit::AddSprite(mascot, "mascot");
  auto* anim = mascot->AddComponent<UAnimObject>();
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  anim->AddState(UAnimState::Make("left").Pos({-hop, 66}).Angle(6).Scale(1).Curve(ease));
  anim->AddState(UAnimState::Make("right").Pos({hop, 66}).Angle(-6).Scale(1.08f).Curve(ease));
  anim->SetState("left");
  mascot->AddComponent<StateShuttle>();

  Node* play = kit::Card(centre, "Play", {0.5f, 0.5f}, playAt, {560, 150}, kit::colors::kAccent, 75, 14);
  Node* playTop = kit::Place(play, "Shine", {0.5f, 1}, {0, -34}, {500, 50});
  kit::AddImage(playTop, Color(1, 1, 1, 0.18f), 25);
  play->AddComponent<Button>();
  Node* playText = kit::Fill(play, "Label");
  kit::AddLabel(playText, "<material=\"CC H3\">PLAY</material>", 76, Color(1, 1, 1), kit::kDisplayFont);
  playText->AddComponent<kit::Pulse>();
  Node* hint = kit::Place(centre, "Hint", {0.5f, 0.5f}, playAt + Vec2{0, -125}, {800, 60});
  kit::AddLabel(hint, "Level 1 <#FFC93C>\xE2\x80\xA2</color> 12 words to open", 40, Color(0.86f, 0.83f, 1));
}

}  // namespace mw
