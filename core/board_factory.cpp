#include "core/board_factory.h"

#include <algorithm>
#include <cmath>

#include "core/connection_object.h"
#include "core/game_manager.h"
#include "core/word_object.h"
#include "framework/camera_move.h"
#include "framework/seeded_random.h"
#include "framework/uanim_object.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {

namespace {
SeededRandom& EffectRandom() {
  static SeededRandom random;
  return random;
}

float Between(float a, float b) { return a + (b - a) * static_cast<float>(EffectRandom().Sample()); }

// A burst of specks flying out from the effect's centre.
std::unique_ptr<Node> Burst(const char* name, int count, float speedMin, float speedMax, float sizeMin, float sizeMax,
                            const std::vector<Color>& colors, float life) {
  auto root = std::make_unique<Node>(name);
  root->sizeDelta = {0, 0};
  for (int i = 0; i < count; ++i) {
    Node* s = root->CreateChild("Spark");
    const float size = Between(sizeMin, sizeMax);
    s->sizeDelta = {size, size};
    s->rotation = Between(0, 90);
    s->AddComponent<Image>(colors[static_cast<size_t>(i) % colors.size()], size * 0.3f);
    auto* sp = s->AddComponent<BoardSparkle>();
    const float angle = (static_cast<float>(i) + Between(-0.3f, 0.3f)) / static_cast<float>(count) * 6.2831853f;
    const float speed = Between(speedMin, speedMax);
    sp->velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    sp->life = life * Between(0.8f, 1.2f);
    sp->spin = Between(-180, 180);
  }
  return root;
}
}  // namespace

void BoardSparkle::Update() {
  Node* n = node();
  Image* img = n->GetComponent<Image>();
  if (startScale_ < 0) {
    startScale_ = n->scale;
    startAlpha_ = img ? img->color.a : 1;
  }
  const float dt = Clock::Get().deltaTime();
  age_ += dt;
  const float f = std::min(1.f, life > 0 ? age_ / life : 1);
  n->anchoredPosition += velocity * dt;
  velocity *= std::pow(0.15f, dt);  // drifts to a stop
  n->rotation += spin * dt;
  n->scale = startScale_ * (1 - 0.7f * f);
  if (img) img->color.a = startAlpha_ * (1 - f);
  if (f >= 1) n->SetActive(false);
}

std::unique_ptr<Node> BoardFactory::SolveBurst() {
  return Burst("Solve Burst", 7, 90, 220, 9, 16,
               {Color(1, 1, 1, 1), Color::RGB(255, 221, 120), Color::RGB(160, 230, 255)}, 0.9f);
}

std::unique_ptr<Node> BoardFactory::LetterSparkle() {
  return Burst("Letter Sparkle", 5, 40, 110, 6, 11, {Color::RGB(255, 231, 140), Color(1, 1, 1, 1)}, 0.7f);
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
  const Color ink = Color::RGB(30, 34, 51);
  wo.wordboxStartWord = frame(Color::RGB(31, 63, 154), white);
  wo.wordbox = frame(Color(1, 1, 1, 1), ink);
  wo.wordboxSolved = frame(Color::RGB(46, 158, 98), white);
  wo.wordboxKey = frame(Color::RGB(244, 197, 66), Color::RGB(58, 42, 0));
  wo.wordboxKeySolved = frame(Color::RGB(208, 138, 0), white);
  wo.wordboxClueless = frame(Color::RGB(167, 156, 192), Color::RGB(35, 28, 53));
  wo.wordboxCluelessSolved = frame(Color::RGB(107, 86, 168), white);
  wo.wordboxGhost = frame(Color(0.25f, 0.72f, 0.69f, 0.5f), white);
  wo.wordboxGhostSolved = frame(Color::RGB(23, 149, 140), white);
}

std::unique_ptr<Node> BoardFactory::WordButton() {
  auto n = std::make_unique<Node>("word");
  n->sizeDelta = {80, WordObject::kHeight};
  n->scale = kBoxScale;
  auto* img = n->AddComponent<Image>(Color(1, 1, 1, 1), 14);
  img->raycastTarget = true;
  auto* btn = n->AddComponent<Button>();
  btn->targetGraphic = img;

  Node* glow = n->CreateChild("Glow");
  glow->Stretch(-5);
  auto* ring = glow->AddComponent<Image>(Color(1, 0.93f, 0.55f, 0), 18);
  ring->outline = 3;
  auto* anim = glow->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Color(Color(1, 0.93f, 0.55f, 1)).Scale(1),
      UAnimState::Make("disabled").Enabled(false).Color(Color(1, 0.93f, 0.55f, 0)).Scale(1.08f)});
  glow->SetActive(false);

  auto* wo = n->AddComponent<WordObject>();
  wo->image = img;
  wo->button = btn;
  wo->wordGlow = anim;
  wo->wordGlowCanvas = glow;
  wo->correctExpl = SolveBurst;
  wo->partialExp = LetterSparkle;
  ApplyLooks(*wo);
  btn->onClick = [wo] { wo->Select(); };
  return n;
}

std::unique_ptr<Node> BoardFactory::WordText() {
  auto n = std::make_unique<Node>("Word Text");
  n->sizeDelta = {80, WordObject::kHeight};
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
  b.cameraMove->selection = b.gameManager;
  return b;
}

}  // namespace mw
