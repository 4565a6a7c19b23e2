// The "Menu" scene: the title with its mascot and the menu buttons joined like words on a
// board, the level list in two tabs, the level details, the settings and the dialogs.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/menu_extras.h"
#include "app/menu_views.h"
#include "app/message_layer.h"
#include "app/quiz_view.h"
#include "app/scenes.h"
#include "app/services_setup.h"
#include "app/store_view.h"
#include "app/ui_kit.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "framework/uanim_object.h"
#include "meta/level_button.h"
#include "meta/level_list.h"
#include "meta/level_summary.h"
#include "meta/menu_operator.h"
#include "meta/title_easter_egg.h"
#include "meta/message_manager.h"
#include "meta/quiz_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/behaviours.h"
#include "services/spriter_animator.h"
#include "services/scene_transition.h"
#include "services/screen_manager.h"
#include "services/settings.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

constexpr float kTopBarHeight = 170;
constexpr float kHeaderHeight = 300;       // portrait: title row, then the tabs
constexpr float kHeaderHeightLand = 150;   // landscape: title and tabs share a row

// The two tabs of the level list: the open one is solid, the other glass.
class TabLook : public Component {
 public:
  Image* freeFace = nullptr;
  Image* premiumFace = nullptr;
  Label* freeText = nullptr;
  Label* premiumText = nullptr;
  void LateUpdate() override {
    const bool free = LevelLoader::openLevels == UnlockType::Keys;
    if (freeFace) freeFace->color = free ? kit::colors::kCard : kit::colors::kGlass;
    if (premiumFace) premiumFace->color = free ? kit::colors::kGlass : kit::colors::kCard;
    if (freeText) freeText->color = free ? kit::colors::kInk : Color(1, 1, 1);
    if (premiumText) premiumText->color = free ? Color(1, 1, 1) : kit::colors::kInk;
  }
};

// Places the title, mascot, list header and list for portrait or landscape whenever the
// safe area changes shape.
class MenuLayout : public Component {
 public:
  Node* safe = nullptr;
  Node* title = nullptr;
  Node* mascot = nullptr;
  Node* buttons = nullptr;
  Node* header = nullptr;
  Node* viewport = nullptr;
  Node* tabs = nullptr;
  Node* headerRow = nullptr;
  Node* headerTitle = nullptr;
  void LateUpdate() override {
    if (!safe) return;
    const Vec2 size = safe->size();
    if (size == last_) return;
    last_ = size;
    const bool portrait = size.x < size.y;
    const float width = std::min(size.x, 1700.f);
    float headerHeight = kTopBarHeight;
    if (portrait) {
      title->anchoredPosition = {0, size.y / 2 - kTopBarHeight - 140};
      mascot->anchoredPosition = {0, size.y / 2 - kTopBarHeight - 560};
      mascot->scale = 1;
      buttons->anchoredPosition = {0, 0};
      headerHeight += kHeaderHeight;
      headerRow->anchoredPosition = {0, -kTopBarHeight - 70};
      headerTitle->anchoredPosition = {0, 0};
      tabs->anchoredPosition = {0, -kTopBarHeight - 220};
      tabs->sizeDelta = {std::min(width - 80, 900.f), 120};
    } else {
      title->anchoredPosition = {-size.x / 4 - 20, 200};
      mascot->anchoredPosition = {-size.x / 4 - 20, -170};
      mascot->scale = 0.85f;
      buttons->anchoredPosition = {size.x / 4, -40};
      headerHeight += kHeaderHeightLand;
      headerRow->anchoredPosition = {0, -kTopBarHeight - 60};
      headerTitle->anchoredPosition = {-size.x / 2 + 480, 0};
      tabs->anchoredPosition = {size.x / 2 - 560, -kTopBarHeight - 60};
      tabs->sizeDelta = {880, 120};
    }
    // The list: header under the top bar, then the scrolled area down to the bottom edge.
    header->anchorMin = {0, 1};
    header->anchorMax = {1, 1};
    header->pivot = {0.5f, 1};
    header->sizeDelta = {0, headerHeight};
    header->anchoredPosition = {0, 0};
    viewport->anchorMin = {0.5f, 0};
    viewport->anchorMax = {0.5f, 1};
    viewport->pivot = {0.5f, 1};
    viewport->sizeDelta = {width, -headerHeight};
    viewport->anchoredPosition = {0, -headerHeight};
    if (LevelList::ll) LevelList::ll->OpenLevels(-1);
  }

 private:
  Vec2 last_{-1, -1};
};

// A strip across the top of its parent, `height` tall.
Node* TopStrip(Node* parent, const std::string& name, float height) {
  Node* n = parent->CreateChild(name);
  n->anchorMin = {0, 1};
  n->anchorMax = {1, 1};
  n->pivot = {0.5f, 1};
  n->sizeDelta = {0, height};
  return n;
}

// The backdrop: the sky and a few soft glows.
void Backdrop(Node& root) {
  Node* sky = kit::Fill(&root, "Sky");
  sky->AddComponent<CachedLayer>();  // drawn once, copied every frame
  sky->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, kit::colors::kSkyBottom);
  kit::AddImage(kit::Place(sky, "GlowA", {0, 1}, {120, -300}, {900, 900}), Color(1, 1, 1, 0.05f), 450);
  kit::AddImage(kit::Place(sky, "GlowB", {1, 0}, {-80, 360}, {1100, 1100}), Color(1, 0.7f, 0.9f, 0.06f), 550);
}

// A menu button that looks like a word box of the board.
Button* WordButton(Node* parent, const std::string& name, const std::string& text, Vec2 size, Color face, Color ink,
                   float fontSize) {
  Node* holder = kit::Place(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  kit::DropShadow(holder, 12, kit::colors::kCardShadow, size.y * 0.3f);
  Image* faceImage = kit::AddImage(kit::Fill(holder, "Face"), face, size.y * 0.3f);
  Node* shine = kit::Place(holder, "Shine", {0.5f, 1}, {0, -size.y * 0.2f}, {size.x - 60, size.y * 0.25f});
  kit::AddImage(shine, Color(1, 1, 1, 0.15f), size.y * 0.12f);
  Label* l = kit::AddLabel(kit::Fill(holder, "Label", 12), text, fontSize, ink, kit::kDisplayFont);
  kit::ShrinkToFit(l, 24, true);
  kit::AddImage(holder, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* b = holder->AddComponent<Button>();
  b->targetGraphic = faceImage;
  return b;
}

Node* Badge(Node* tab, const std::string& name, UAnimObject** anim, Label** label) {
  Node* badge = kit::Place(tab, name, {1, 1}, {-30, -4}, {150, 56});
  badge->rotation = -6;
  kit::AddImage(badge, kit::colors::kAccentDeep, 28);
  *label = kit::AddLabel(kit::Fill(badge, "Text", 4), "0 new", 30, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(*label, 16);
  *anim = badge->AddComponent<UAnimObject>();
  (*anim)->AddState(UAnimState::Make("enabled").Enabled(true).IdleScale(
      [] {
        AnimationCurve c({{0, 1, 0, 0}, {0.5f, 1.08f, 0, 0}, {1, 1, 0, 0}});
        c.postWrapMode = WrapMode::Loop;
        return c;
      }()));
  (*anim)->AddState(UAnimState::Make("disabled").Enabled(false));
  return badge;
}

// A soft round spark: a disc that is brightest in its middle and fades to nothing at its rim.
void AddSoftSpark(Node* n, float radius, Color c) {
  auto* mesh = n->AddComponent<MeshView>();
  constexpr int kSegments = 20;
  mesh->vertices.push_back({0, 0});
  mesh->colors.push_back(c);
  for (int ring = 1; ring <= 2; ++ring) {
    // The inner ring keeps most of the light, so the middle reads as a dot and the edge as glow.
    const float r = ring == 1 ? radius * 0.38f : radius;
    const Color rc = ring == 1 ? c.WithAlpha(c.a * 0.8f) : c.WithAlpha(0);
    for (int i = 0; i < kSegments; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / kSegments;
      mesh->vertices.push_back({r * std::cos(a), r * std::sin(a)});
      mesh->colors.push_back(rc);
    }
  }
  for (int i = 0; i < kSegments; ++i) {
    const int j = (i + 1) % kSegments;
    mesh->indices.insert(mesh->indices.end(), {0, 1 + i, 1 + j});
    const int a = 1 + i, b = 1 + j, oa = 1 + kSegments + i, ob = 1 + kSegments + j;
    mesh->indices.insert(mesh->indices.end(), {a, oa, ob, a, ob, b});
  }
}

}  // namespace

void BuildMenuScene(Node& root) {
  Engine* engine = Engine::Get();
  // The start-up scene made the lasting services; a menu started on its own brings them.
  if (engine) EnsureServices(*engine);
  auto* transition = root.AddComponent<SceneTransitionManager>();
  (void)transition;
  auto* screen = root.AddComponent<ScreenManager>();

  Backdrop(root);
  Node* safe = root.CreateChild("SafeArea");
  safe->anchorMin = safe->anchorMax = safe->pivot = {0, 0};
  safe->sizeDelta = engine ? engine->canvasSize() : Vec2{1080, 1920};
  screen->safeAreaRects.push_back(safe->ref());

  // --- main menu
  Node* menuPanel = kit::Fill(safe, "MenuPanel");
  auto* menuGroup = menuPanel->AddComponent<CanvasGroup>();
  Node* centre = kit::Place(menuPanel, "Centre", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Node* title = kit::Place(centre, "Title", {0.5f, 0.5f}, {0, 600}, {940, 260});
  kit::AddLabel(kit::Place(title, "Name", {0.5f, 0.5f}, {0, 30}, {940, 170}),
                "<material=\"CC H2\">Mindweave</material>", 150, Color(1, 1, 1), kit::kDisplayFont);
  kit::AddLabel(kit::Place(title, "Tagline", {0.5f, 0.5f}, {0, -80}, {900, 64}), "Every word opens another", 46,
                Color(0.86f, 0.83f, 1));
  TitleEasterEgg* titleEgg = BuildTitleClouds(title);

  Node* mascotHolder = kit::Place(centre, "MascotHolder", {0.5f, 0.5f}, {0, 200}, {460, 460});
  Node* halo = kit::Place(mascotHolder, "Halo", {0.5f, 0.5f}, {0, 0}, {520, 520});
  for (int i = 0; i < 8; ++i) {
    const float size = i % 2 ? 26.f : 40.f;
    // A round spark with a faint glow around it, so the halo twinkles instead of tumbling squares.
    Node* spark = kit::Place(halo, "Spark", {0.5f, 0.5f}, {0, 0}, {size, size});
    AddSoftSpark(spark, size * 0.8f, Color(1, 0.93f, 0.62f, i % 2 ? 0.7f : 0.95f));
  }
  auto* circle = halo->AddComponent<SetChildsToCircle>();
  circle->range = 230;
  halo->AddComponent<Rotator>()->rotSpeed = 12;
  kit::AddImage(kit::Place(mascotHolder, "Glow", {0.5f, 0.5f}, {0, -10}, {400, 400}), Color(1, 1, 1, 0.08f), 200);
  Node* mascot = kit::Place(mascotHolder, "Mascot", {0.5f, 0.5f}, {0, 0}, {400, 400});
  Image* mascotImage = kit::AddSprite(mascot, "mascot");
  // Its clips: idle most of the time, now and then a blink, a look around or a hop. The lids
  // lie closed to nothing over the eyes of the sprite until a blink draws them down.
  for (auto [name, x] : {std::pair{"LidLeft", -57.f}, std::pair{"LidRight", 56.f}}) {
    Node* lid = kit::Place(mascot, name, {0.5f, 0.5f}, {x, 50}, {106, 0});
    lid->pivot = {0.5f, 1};
    kit::AddImage(lid, Color::RGB(150, 128, 246), 53);
  }
  auto* clips = mascot->AddComponent<Animator>();
  clips->clips = MascotClips(104);
  auto* mascotAnim = mascot->AddComponent<SpriterAnimatorController>();
  mascotAnim->animator = clips;
  mascotAnim->animationClipFreqs = {3, 1.5f, 1, 0.6f};

  Node* buttons = kit::Place(centre, "MenuButtons", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* lines = buttons->AddComponent<MeshView>();
  Button* play = WordButton(buttons, menu::kPlayButton, "<material=\"CC H3\">PLAY</material>", {600, 170},
                            kit::colors::kAccent, Color(1, 1, 1), 84);
  play->node()->Find("Label")->AddComponent<kit::Pulse>()->amplitude = 0.04f;
  Button* shop = WordButton(buttons, menu::kShopButton, "<sprite name=gems> Shop", {420, 130}, kit::colors::kCard,
                            kit::colors::kInk, 54);
  Button* howTo = WordButton(buttons, menu::kHowToPlayButton, "How to Play", {460, 130}, kit::colors::kCard,
                             kit::colors::kInk, 50);
  Button* quizButton = WordButton(buttons, quiz::kQuizButton, "Daily Quiz", {460, 150}, kit::colors::kGold,
                                  kit::colors::kInk, 54);
  if (Node* l = quizButton->node()->Find("Label")) l->anchoredPosition = {0, 12};

  Label* version = kit::AddLabel(kit::Place(menuPanel, "Version", {0, 0}, {130, 50}, {220, 50}), "v", 30,
                                 Color(1, 1, 1, 0.5f), kit::kBodyFont);

  // --- level list
  Node* levelPanel = kit::Fill(safe, "LevelPanel");
  auto* levelGroup = levelPanel->AddComponent<CanvasGroup>();
  levelGroup->alpha = 0;
  levelGroup->interactable = levelGroup->blocksRaycasts = false;
  levelPanel->scale = 0;

  Node* viewport = levelPanel->CreateChild("LevelViewport");
  viewport->AddComponent<CachedLayer>();  // a list at rest is copied, not drawn again
  kit::AddImage(viewport, Color(0, 0, 0, 0))->raycastTarget = true;
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->SetEnabled(false);
  Node* content = TopStrip(viewport, "Content", 100);
  scroll->content = content;
  Node* freeRT = TopStrip(content, "FreeLevels", 100);
  auto* freeCG = freeRT->AddComponent<CanvasGroup>();
  Node* premiumRT = TopStrip(content, "PremiumLevels", 100);
  auto* premCG = premiumRT->AddComponent<CanvasGroup>();

  Node* header = levelPanel->CreateChild("LevelHeader");
  header->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, Color::Lerp(kit::colors::kSkyTop, kit::colors::kSkyBottom, 0.3f));
  Node* headerEdge = header->CreateChild("Edge");
  headerEdge->anchorMin = {0, 0};
  headerEdge->anchorMax = {1, 0};
  headerEdge->pivot = {0.5f, 1};
  headerEdge->sizeDelta = {0, 18};
  headerEdge->AddComponent<kit::VerticalGradient>(kit::colors::kHeaderEdge, kit::colors::WithAlpha(kit::colors::kHeaderEdge, 0));
  Node* headerRow = kit::Place(header, "Row", {0.5f, 1}, {0, -kTopBarHeight - 70}, {10, 120});
  headerRow->anchorMin = {0, 1};
  headerRow->anchorMax = {1, 1};
  headerRow->sizeDelta = {0, 120};
  Button* back = MakeIconButton(headerRow, menu::kBackButton, {0, 0.5f}, {90, 0}, 110, kit::colors::kGlass, "back");
  Node* headerTitle = kit::Place(headerRow, "Title", {0.5f, 0.5f}, {0, 0}, {600, 110});
  kit::AddLabel(headerTitle, "<material=\"CC H3\">Levels</material>", 80, Color(1, 1, 1), kit::kDisplayFont);
  Node* tabs = kit::Place(header, "Tabs", {0.5f, 1}, {0, -kTopBarHeight - 220}, {900, 120});
  Label *freeText = nullptr, *premiumText = nullptr;
  Button* tabFree = MakeTextButton(tabs, menu::kTabFree, {0.25f, 0.5f}, {-10, 0}, {420, 110}, kit::colors::kCard, "Free",
                                   50, &freeText);
  Button* tabPremium = MakeTextButton(tabs, menu::kTabPremium, {0.75f, 0.5f}, {10, 0}, {420, 110}, kit::colors::kGlass,
                                      "Premium", 50, &premiumText);
  auto* tabLook = tabs->AddComponent<TabLook>();
  tabLook->freeFace = tabFree->node()->Find("Face")->GetComponent<Image>();
  tabLook->premiumFace = tabPremium->node()->Find("Face")->GetComponent<Image>();
  tabLook->freeText = freeText;
  tabLook->premiumText = premiumText;
  UAnimObject *freeNew = nullptr, *premNew = nullptr;
  Label *freeNewText = nullptr, *premNewText = nullptr;
  Badge(tabFree->node(), "FreeNew", &freeNew, &freeNewText);
  Badge(tabPremium->node(), "PremiumNew", &premNew, &premNewText);

  // --- the top bar: counters and settings, over both panels
  Node* topBar = TopStrip(safe, "TopBar", kTopBarHeight);
  Node* gemsChip = nullptr;
  Node* keysChip = nullptr;
  Label* gems = MakeCounterChip(topBar, "Gems", {0, 0.5f}, {180, 0}, "gems", &gemsChip);
  Label* keys = MakeCounterChip(topBar, "Keys", {0, 0.5f}, {490, 0}, "keys1", &keysChip);
  gems->node()->name = "GemsCount";
  keys->node()->name = "KeysCount";
  Button* settingsButton = MakeIconButton(topBar, menu::kSettingsButton, {1, 0.5f}, {-90, 0}, 112,
                                          kit::colors::kGlass, "gear");

  // --- overlays
  LevelSummary* summary = BuildLevelSummary(root);
  Settings* settings = BuildSettingsPanel(root);
  (void)settings;
  Node* settingsPanel = root.Find(menu::kSettingsPanel);
  QuizManager* quizPanel = BuildQuizPanel(root);
  DecorateQuizButton(quizButton->node(), quizPanel);
  // The gift belongs to the main menu: it fades and shrinks away with it when the level list opens.
  BuildGiftBox(root, menuPanel);
  BuildMessageLayer(root);
  BuildStore(root);
  AddQuestTracker(root);

  // --- controllers: the catalogue's list first, then the menu, which reads it
  Node* controllers = root.CreateChild("MenuControllers");
  auto* list = controllers->AddComponent<LevelList>();
  list->levelButton = [](const LevelData& level) { return MakeLevelButton(level); };
  list->scrollRect = scroll;
  list->panel = content;
  list->freeRT = freeRT;
  list->premiumRT = premiumRT;
  list->lvlBtnSize = {300, 340};
  list->spacing = {34, 34};
  list->padding = Bounds2D(44, 44, 40, 36);
  list->freeNew = freeNew;
  list->premNew = premNew;
  list->freeNew_text = freeNewText;
  list->premNew_text = premNewText;
  list->freeCG = freeCG;
  list->premCG = premCG;
  list->canvasWidth = [viewport] { return viewport->size().x; };
  // Locks of the list follow the switch between menu and list; a card that scrolls in later
  // takes the tint of the others.
  auto lockTint = std::make_shared<Color>(1, 1, 1, 1);
  auto tintLocks = [lockTint](Color c) {
    *lockTint = Color(1, 1, 1, std::max(c.a, 0.f));
    for (auto& [key, button] : LevelButton::levelButtons)
      if (button && button->icon && button->icon->image) button->icon->image->color = *lockTint;
  };
  list->buttonBound = [lockTint](LevelButton& button) {
    if (button.icon && button.icon->image) button.icon->image->color = *lockTint;
  };

  auto* op = controllers->AddComponent<MenuOperator>();
  op->levelSummary = summary;
  // The details panel's counters stand over the screen's own: one pair, where it always is.
  summary->coverGems = gemsChip;
  summary->coverKeys = keysChip;
  op->levelLoader = list;
  if (titleEgg && titleEgg->reward) op->unlistedLevels.push_back(titleEgg->reward);
  op->menuPanel = menuPanel;
  op->levelPanel = levelPanel;
  op->menuGroup = menuGroup;
  op->levelGroup = levelGroup;
  op->levelScrollRect = scroll;
  op->openCurve = AnimationCurve({{0, 0.85f, 0, 0}, {0.75f, 1.02f, 0, 0}, {1, 1, 0, 0}});
  op->closeCurve = AnimationCurve({{0, 0.9f, 0, 0}, {1, 1, 0, 0}});
  op->owlMat = mascotImage;
  op->lockMat = tintLocks;
  op->menuLinesMat = lines;
  op->linesColor = Color(1, 1, 1, 0.5f);
  op->menuBtns = {play->node(), quizButton->node(), shop->node(), howTo->node()};
  op->menuBtnPositions_port = {{0, -160}, {-230, -400}, {210, -610}, {-150, -810}};
  op->menuBtnPositions_hort = {{0, 300}, {-200, 90}, {190, -120}, {-150, -330}};
  op->menuBtnConnections = lines;
  op->connectionWidth = 12;
  op->version = version;
  op->gems = gems;
  op->keys = keys;
  op->gemsTR = gemsChip;
  op->keysTR = keysChip;

  auto* layout = controllers->AddComponent<MenuLayout>();
  layout->safe = safe;
  layout->title = title;
  layout->mascot = mascotHolder;
  layout->buttons = buttons;
  layout->header = header;
  layout->viewport = viewport;
  layout->tabs = tabs;
  layout->headerRow = headerRow;
  layout->headerTitle = headerTitle;

  play->onClick = [op] { op->Open(); };
  back->onClick = [op] { op->Close(); };
  tabFree->onClick = [op] { op->OpenTab(static_cast<int>(UnlockType::Keys)); };
  tabPremium->onClick = [op] { op->OpenTab(static_cast<int>(UnlockType::Gems)); };
  shop->onClick = [] {
    if (Store::s) Store::s->OpenStore(static_cast<int>(ItemType::None));
  };
  quizButton->onClick = [quizPanel] { quizPanel->ControlPanel(true); };
  howTo->onClick = [] {
    SoundManager::PlayOneShot("button_click", 1);
    if (MessageManager::mm) MessageManager::mm->ShowText("How to Play", kHowToPlayText, "Okay!");
  };
  settingsButton->onClick = [settingsPanel] {
    SoundManager::PlayOneShot("button_click", 1);
    if (settingsPanel) {
      settingsPanel->SetActive(true);
      settingsPanel->SetAsLastSibling();
      // Dialogs opened from the settings stay above them.
      if (Node* layer = settingsPanel->parent()->Find("MessageLayer")) layer->SetAsLastSibling();
    }
  };
}

}  // namespace mw
