/*
 * Builds the node trees of the board: word boxes, their texts, connection lines, two kinds of
 * speck burst, and the camera and root they hang under. Build sets up the empty containers and
 * wires GameManager, Camera and CameraMove together, while the other builders each return a
 * detached node that the caller owns. A word box carries the two burst builders as callbacks, and
 * the specks they make then move, fade and switch themselves off in BoardSparkle::Update. Frame
 * colours and burst settings are read from the one constant kLooks.
 */
#include "core/board_factory.h"

#include <algorithm>
#include <cmath>

#include "core/connection_object.h"
#include "core/game_manager.h"
#include "core/word_object.h"
#include "framework/camera_move.h"
#include "platform/random.h"
#include "framework/uanim_object.h"
#include "platform/box.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {

namespace {

// The board's looks: the word box's frames by kind and state, its selection glow, and the two
// bursts (a solved word's specks, a letter's sparkle), each with its count, speeds, sizes,
// colours and life.
struct BoardLooks {
  Color ink = Color::RGB(30, 34, 51);
  Color startWord = Color::RGB(31, 63, 154), solved = Color::RGB(46, 158, 98);
  Color key = Color::RGB(244, 197, 66), keyInk = Color::RGB(58, 42, 0), keySolved = Color::RGB(208, 138, 0);
  Color clueless = Color::RGB(167, 156, 192), cluelessInk = Color::RGB(35, 28, 53);
  Color cluelessSolved = Color::RGB(107, 86, 168);
  Color ghost = Color(0.25f, 0.72f, 0.69f, 0.5f), ghostSolved = Color::RGB(23, 149, 140);
  float boxWidth = 80, boxRadius = 14;  // the width before the word's text sizes it
  float glowOut = 5, glowRadius = 18, glowRing = 3, glowHiddenScale = 1.08f;
  Color glow = Color(1, 0.93f, 0.55f, 1);
  // The two bursts below are filled by position, so the order of these fields matters.
  struct Burst {
    int count;
    float speedMin, speedMax, sizeMin, sizeMax;
    Color colors[3];
    // How many entries of colors are in use, from 1 to 3, as it is the divisor that picks a
    // speck's colour. The letter burst uses 2, so its third colour is filler.
    int colorCount;
    float life;
  };
  Burst solve{7, 90, 220, 9, 16, {Color(1, 1, 1, 1), Color::RGB(255, 221, 120), Color::RGB(160, 230, 255)}, 3, 0.9f};
  Burst letter{5, 40, 110, 6, 11, {Color::RGB(255, 231, 140), Color(1, 1, 1, 1), Color(1, 1, 1, 1)}, 2, 0.7f};
  float speckCorner = 0.3f, speckTilt = 90, spin = 180;
  float angleJitter = 0.3f, lifeMin = 0.8f, lifeMax = 1.2f;  // parts of a speck's share of the turn, of the life
  float drag = 0.15f, shrink = 0.7f;  // the speed kept after a second, the size lost by the end
};
constexpr BoardLooks kLooks{};

// Mixes a and b linearly: a Unit() of 0.25 between 90 and 220 gives 122.5.
float Between(float a, float b) { return a + (b - a) * static_cast<float>(Random::Get().Unit()); }

// A burst of specks flying out from the effect's centre.
std::unique_ptr<Node> Burst(const char* name, const BoardLooks::Burst& b) {
  auto root = std::make_unique<Node>(name);
  root->sizeDelta = {0, 0};
  for (int i = 0; i < b.count; ++i) {
    Node* s = root->CreateChild("Spark");
    const float size = Between(b.sizeMin, b.sizeMax);
    s->sizeDelta = {size, size};
    s->rotation = Between(0, kLooks.speckTilt);
    s->AddComponent<Image>(b.colors[i % b.colorCount], size * kLooks.speckCorner);
    auto* sp = s->AddComponent<BoardSparkle>();
    // Each speck gets an equal share of the full turn, shifted by at most 0.3 of a share. With 7
    // specks a share is about 51 degrees, so neighbours stay at least 0.4 of it, about 21 degrees,
    // apart and the burst never clumps.
    const float angle = (static_cast<float>(i) + Between(-kLooks.angleJitter, kLooks.angleJitter)) /
                        static_cast<float>(b.count) * 6.2831853f;
    const float speed = Between(b.speedMin, b.speedMax);
    sp->velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // For the solve burst this gives 0.72 to 1.08 seconds, so the specks don't all vanish in the
    // same frame.
    sp->life = b.life * Between(kLooks.lifeMin, kLooks.lifeMax);
    sp->spin = Between(-kLooks.spin, kLooks.spin);
  }
  return root;
}
}  // namespace

void BoardSparkle::Update() {
  Node* n = node();
  Image* img = n->GetComponent<Image>();
  // A negative startScale_ means the start values are not taken yet. They are read at the first
  // update, so a scale or colour set after the component was added still counts.
  if (startScale_ < 0) {
    startScale_ = n->scale;
    startAlpha_ = img ? img->color.a : 1;
  }
  const float dt = Clock::Get().deltaTime();
  age_ += dt;
  // The share of life used up, capped at 1. A life of zero or less counts as finished at once and
  // avoids the division.
  const float f = std::min(1.f, life > 0 ? age_ / life : 1);
  n->anchoredPosition += velocity * dt;
  // Raising to the power of dt makes the slowdown independent of the frame rate: 0.15 of the speed
  // is left after one second, about 0.39 after half a second.
  velocity *= std::pow(kLooks.drag, dt);  // drifts to a stop
  n->rotation += spin * dt;
  // Scale and alpha are worked out from the start values, not from the last frame, so no error
  // builds up. The speck ends at 0.3 of its first scale and fully transparent.
  n->scale = startScale_ * (1 - kLooks.shrink * f);
  if (img) img->color.a = startAlpha_ * (1 - f);
  // Only the speck's own node is switched off; neither it nor the burst's root is removed here.
  if (f >= 1) n->SetActive(false);
}

std::unique_ptr<Node> BoardFactory::SolveBurst() {
  return Burst("Solve Burst", kLooks.solve);
}

std::unique_ptr<Node> BoardFactory::LetterSparkle() {
  return Burst("Letter Sparkle", kLooks.letter);
}

void BoardFactory::ApplyLooks(WordObject& wo) {
  // A frame of the board: its fill and text colour; sprite and corner radius keep their defaults.
  const auto frame = [](Color fill, Color text) {
    WordFrame f;
    f.color = fill;
    f.text = text;
    return f;
  };
  const Color white(1, 1, 1, 1);
  wo.wordboxStartWord = frame(kLooks.startWord, white);
  wo.wordbox = frame(white, kLooks.ink);
  wo.wordboxSolved = frame(kLooks.solved, white);
  wo.wordboxKey = frame(kLooks.key, kLooks.keyInk);
  wo.wordboxKeySolved = frame(kLooks.keySolved, white);
  wo.wordboxClueless = frame(kLooks.clueless, kLooks.cluelessInk);
  wo.wordboxCluelessSolved = frame(kLooks.cluelessSolved, white);
  wo.wordboxGhost = frame(kLooks.ghost, white);
  wo.wordboxGhostSolved = frame(kLooks.ghostSolved, white);
}

std::unique_ptr<Node> BoardFactory::WordButton() {
  auto n = std::make_unique<Node>("word");
  n->sizeDelta = {kLooks.boxWidth, WordObject::kHeight};
  n->scale = kBoxScale;
  auto* img = n->AddComponent<Image>(Color(1, 1, 1, 1), kLooks.boxRadius);
  img->raycastTarget = true;
  auto* btn = n->AddComponent<Button>();
  btn->targetGraphic = img;

  Node* glow = kit::Fill(n.get(), "Glow", -kLooks.glowOut);
  auto* ring = glow->AddComponent<Image>(kLooks.glow.WithAlpha(0), kLooks.glowRadius);
  ring->outline = kLooks.glowRing;
  auto* anim = glow->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Color(kLooks.glow).Scale(1),
      UAnimState::Make("disabled").Enabled(false).Color(kLooks.glow.WithAlpha(0)).Scale(kLooks.glowHiddenScale)});
  // Starts hidden and transparent, in line with the "disabled" state.
  glow->SetActive(false);

  auto* wo = n->AddComponent<WordObject>();
  wo->image = img;
  wo->button = btn;
  wo->wordGlow = anim;
  wo->wordGlowCanvas = glow;
  // The builders themselves are stored, not nodes, so each call makes a fresh burst with its own
  // random values.
  wo->correctExpl = SolveBurst;
  wo->partialExp = LetterSparkle;
  ApplyLooks(*wo);
  // The raw pointer is captured because the button and the word object sit on the same node.
  btn->onClick = [wo] { wo->Select(); };
  return n;
}

std::unique_ptr<Node> BoardFactory::WordText() {
  auto n = std::make_unique<Node>("Word Text");
  n->sizeDelta = {kLooks.boxWidth, WordObject::kHeight};
  auto* label = n->AddComponent<Label>("", kLabelSize, Color(0, 0, 0, 1));
  label->wrap = false;
  label->bold = true;
  return n;
}

std::unique_ptr<Node> BoardFactory::ConnectionLine() {
  auto n = std::make_unique<Node>("Connection");
  n->sizeDelta = {0, 0};
  auto* mesh = n->AddComponent<MeshView>();
  auto* line = n->AddComponent<ConnectionObject>();
  line->meshRenderer = mesh;
  return n;
}

// The nodes belong to parent; the returned Board only holds plain pointers into that tree and must
// not be used after it is gone.
BoardFactory::Board BoardFactory::Build(Node* parent) {
  Board b;
  Node* camNode = parent->CreateChild("Board Camera");
  camNode->sizeDelta = {0, 0};
  b.camera = camNode->AddComponent<Camera>();
  b.camera->background = Color::RGB(24, 28, 48);
  b.cameraMove = camNode->AddComponent<CameraMove>();
  b.cameraMove->mainCamera = b.camera;

  b.root = parent->CreateChild("Board");
  b.root->sizeDelta = {0, 0};
  b.root->AddComponent<WorldSpace>()->camera = b.camera;
  b.root->AddComponent<CachedLayer>();  // a board at rest is copied, not drawn again
  b.connections = b.root->CreateChild("Connections");
  b.words = b.root->CreateChild("Words");
  b.texts = b.root->CreateChild("Texts");
  for (Node* n : {b.connections, b.words, b.texts}) n->sizeDelta = {0, 0};

  b.gameManager = b.root->AddComponent<GameManager>();
  b.gameManager->wordButtons = b.words;
  b.gameManager->wordTexts = b.texts;
  b.gameManager->connectParent = b.connections;
  // Set last, as the camera is made before the board root, which needs it, and GameManager exists
  // only after that.
  b.cameraMove->selection = b.gameManager;
  return b;
}

}  // namespace mw
