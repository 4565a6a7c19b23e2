// The "Menu" scene: the title with its mascot and the menu buttons joined like words on a
// board, the level list in two tabs, the level details, the settings and the dialogs.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/back_navigation.h"
#include "app/menu_extras.h"
#include "app/menu_views.h"
#include "app/message_layer.h"
#include "app/gift_box_view.h"
#include "app/quiz_view.h"
#include "app/statistics_view.h"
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

// The menu scene's numbers: the main menu, the level list's header and grid, the top bar,
// and what moves between portrait and landscape.
struct MenuMetrics {
  float topBar = 170;
  float maxListWidth = 1700;
  // The backdrop's glows.
  kit::Box glowA = kit::At({0, 1}, {120, -300}, {900, 900});
  kit::Box glowB = kit::At({1, 0}, {-80, 360}, {1100, 1100});
  // The title and its tagline (the title block is placed by the layout).
  Vec2 title{940, 260};
  kit::Box name = kit::At({0.5f, 0.5f}, {0, 30}, {940, 170});
  float nameSize = 150;
  kit::Box tagline = kit::At({0.5f, 0.5f}, {0, -80}, {900, 64});
  float taglineSize = kit::kTheme.type.button;
  // The mascot, its halo of sparks and its eyelids.
  float mascotHolder = 460, halo = 520, haloRange = 230, haloSpeed = 12;
  int sparks = 8;
  float sparkBig = 40, sparkSmall = 26, sparkGlow = 0.8f;
  kit::Box glow = kit::At({0.5f, 0.5f}, {0, -10}, {400, 400});
  float mascot = 400;
  float lidLeftX = -57, lidRightX = 56, lidY = 50, lidWidth = 106;
  Color lid = Color::RGB(150, 128, 246);
  float blinkDepth = 104;
  // The menu's word buttons, and where they stand (portrait, landscape) joined by lines.
  struct WordButtonLook {
    Vec2 size;
    float text;
  };
  WordButtonLook play{{600, 170}, 84}, shop{{420, 130}, 54}, howTo{{460, 130}, 50}, quiz{{460, 150}, 54};
  float quizLabelLift = 12;  // room for the day's ticks under the label
  // The statistics button stands beside the quiz button, this far right of it, in the free sky.
  float statisticsGap = 36;
  kit::Box statistics =
      kit::At({1, 0.5f}, {statisticsGap + kit::kTheme.touch / 2, 0}, {kit::kTheme.touch, kit::kTheme.touch});
  float playPulse = 0.04f;
  std::array<Vec2, 4> buttonsPortrait{{{0, -160}, {-230, -400}, {210, -610}, {-150, -810}}};
  std::array<Vec2, 4> buttonsLandscape{{{0, 300}, {-200, 90}, {190, -120}, {-150, -330}}};
  float connectionWidth = 12;
  kit::Box version = kit::At({0, 0}, {130, 50}, {220, 50});
  float versionSize = 30;
  // The level list: the header (title row, then tabs; one row in landscape), the grid.
  float header = 300, headerLand = 150;
  float headerEdge = 18;
  float rowHeight = 120;
  Vec2 back{90, 0};
  float backSize = kit::kTheme.touch;
  Vec2 headerTitle{600, 110};
  float headerTitleSize = kit::kTheme.type.title;
  float tabsHeight = 120;
  Vec2 tab{420, kit::kTheme.touch};
  float tabGap = 10, tabText = 50;
  kit::Box badge = kit::At({1, 1}, {-30, -4}, {150, 56});
  float badgeTilt = -6, badgeText = 30, badgeTextMin = 16;
  Vec2 levelButton{300, 340}, levelSpacing{34, 34};
  Bounds2D levelPadding{44, 44, 40, 36};
  // The top bar.
  float livesInset = 14;
  float gemsX = 150, keysX = 402, livesX = 654, settingsX = -90, settingsSize = kit::kTheme.touch;
  struct Portrait {
    float titleBelowBar = 140, mascotBelowBar = 560;  // from the top of the safe area
    // Below the top bar the title, mascot and buttons need this much height and width; a
    // shorter or narrower screen (a tablet, a wide phone) shows them smaller, not cut off.
    float contentHeight = 1760, contentWidth = 1000;
    float buttonsBelowBar = 790;  // where the buttons' centre stands when there is room
    float rowBelowBar = 70, tabsBelowBar = 220, tabsMargin = 80, tabsMaxWidth = 900;
  } portrait;
  struct Landscape {
    float leftShift = 20;  // the title and mascot stand this much left of the left half's centre
    float titleY = 200, mascotY = -170, mascotScale = 0.85f, buttonsY = 0;
    float rowBelowBar = 60, titleFromLeft = 480, tabsFromRight = 560, tabsWidth = 880;
    float titleWidth = 1040;  // the title with its clouds, shown smaller in a narrower half
    float contentHeight = 860;  // the buttons' column and the title over the mascot, below the bar
  } landscape;
  // Colours and motions of their own.
  Color mascotGlow = Color(1, 1, 1, 0.08f), spark = Color(1, 0.93f, 0.62f);
  float sparkBigAlpha = 0.95f, sparkSmallAlpha = 0.7f;
  float sparkCore = 0.38f, sparkCoreLight = 0.8f;  // the bright middle: a part of the radius, of the light
  std::array<float, 4> mascotClipWeights{3, 1.5f, 1, 0.6f};  // idle, blink, look around, hop
  Vec2 titleAt{0, 600}, mascotAt{0, 200};                   // before the first arrangement
  Color lines = Color(1, 1, 1, 0.5f), versionColor = Color(1, 1, 1, 0.5f);
  float badgeInset = 4, badgeSwell = 1.08f;
  float listHeaderFade = 0.3f;  // the list header's gradient ends this far from the sky's top to its bottom
  float openFrom = 0.85f, openOverAt = 0.75f, openOver = 1.02f, closeFrom = 0.9f;  // the panels' scale
  // A word button: its shadow, its corners and shine (parts of its height), its label.
  float wordDrop = 12, wordCorner = 0.3f;
  float wordShineTop = 0.2f, wordShineNarrower = 60, wordShineHeight = 0.25f, wordShineCorner = 0.12f;
  Color wordShine = Color(1, 1, 1, 0.15f);
  float wordInset = 12, wordTextMin = 24;
};
const MenuMetrics kM{};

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
  Node* centre = nullptr;
  void LateUpdate() override {
    if (!safe) return;
    const Vec2 size = safe->size();
    if (size == last_) return;
    last_ = size;
    const bool portrait = size.x < size.y;
    const float width = std::min(size.x, kM.maxListWidth);
    float headerHeight = kM.topBar;
    if (portrait) {
      const auto& m = kM.portrait;
      const float below = size.y / 2 - kM.topBar;  // from the centre up to the bar
      const float s = std::min({1.f, (size.y - kM.topBar) / m.contentHeight, size.x / m.contentWidth});
      centre->scale = s;
      centre->anchoredPosition = {0, 0};
      // In the centre's own (scaled) units, measured down from the bar.
      const float top = below / s;
      title->anchoredPosition = {0, top - m.titleBelowBar};
      title->scale = 1;
      mascot->anchoredPosition = {0, top - m.mascotBelowBar};
      mascot->scale = 1;
      buttons->anchoredPosition = {0, std::min(0.f, top - m.buttonsBelowBar)};
      headerHeight += kM.header;
      headerRow->anchoredPosition = {0, -kM.topBar - m.rowBelowBar};
      headerTitle->anchoredPosition = {0, 0};
      tabs->anchoredPosition = {0, -kM.topBar - m.tabsBelowBar};
      tabs->sizeDelta = {std::min(width - m.tabsMargin, m.tabsMaxWidth), kM.tabsHeight};
    } else {
      const auto& m = kM.landscape;
      // Both columns stand below the top bar, smaller on a short screen.
      const float s = std::min(1.f, (size.y - kM.topBar) / m.contentHeight);
      centre->scale = s;
      centre->anchoredPosition = {0, -kM.topBar / 2};
      const float quarter = size.x / 4 / s;
      title->scale = std::min(1.f, 2 * quarter / m.titleWidth);
      title->anchoredPosition = {-quarter - m.leftShift, m.titleY};
      mascot->anchoredPosition = {-quarter - m.leftShift, m.mascotY};
      mascot->scale = m.mascotScale;
      buttons->anchoredPosition = {quarter, m.buttonsY};
      headerHeight += kM.headerLand;
      headerRow->anchoredPosition = {0, -kM.topBar - m.rowBelowBar};
      headerTitle->anchoredPosition = {-size.x / 2 + m.titleFromLeft, 0};
      tabs->anchoredPosition = {size.x / 2 - m.tabsFromRight, -kM.topBar - m.rowBelowBar};
      tabs->sizeDelta = {m.tabsWidth, kM.tabsHeight};
    }
    // The list: header under the top bar, then the scrolled area down to the bottom edge.
    kit::Apply(header, kit::TopStrip(0, headerHeight, 0, 0));
    kit::Apply(viewport, {{0.5f, 0}, {0.5f, 1}, {0.5f, 1}, {0, -headerHeight}, {width, -headerHeight}});
    if (LevelList::ll) LevelList::ll->OpenLevels(-1);
  }

 private:
  Vec2 last_{-1, -1};
};

// Keeps the menu's lives chip registered with the inventory while it shows.
class LivesChipLabel : public Component {
 public:
  Label* label = nullptr;
  void OnEnable() override {
    if (label) ItemManager::AddLabel(label, node(), ItemType::Life, true);
  }
  void OnDisable() override {
    if (label) ItemManager::RemoveLabel(label, ItemType::Life);
  }
};

// A menu button that looks like a word box of the board.
Button* WordButton(Node* parent, const std::string& name, const std::string& text, Vec2 size, Color face, Color ink,
                   float fontSize) {
  Node* holder = kit::Place(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  kit::DropShadow(holder, kM.wordDrop, kit::colors::kCardShadow, size.y * kM.wordCorner);
  Image* faceImage = kit::AddImage(kit::Fill(holder, "Face"), face, size.y * kM.wordCorner);
  Node* shine = kit::Place(holder, "Shine", {0.5f, 1}, {0, -size.y * kM.wordShineTop},
                           {size.x - kM.wordShineNarrower, size.y * kM.wordShineHeight});
  kit::AddImage(shine, kM.wordShine, size.y * kM.wordShineCorner);
  Label* l = kit::AddLabel(kit::Fill(holder, "Label", kM.wordInset), text, fontSize, ink, kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.wordTextMin, true);
  kit::AddImage(holder, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* b = holder->AddComponent<Button>();
  b->targetGraphic = faceImage;
  return b;
}

Node* Badge(Node* tab, const std::string& name, UAnimObject** anim, Label** label) {
  Node* badge = kit::Place(tab, name, kM.badge);
  badge->rotation = kM.badgeTilt;
  kit::AddImage(badge, kit::colors::kAccentDeep, kM.badge.size.y / 2);
  *label =
      kit::AddLabel(kit::Fill(badge, "Text", kM.badgeInset), "0 new", kM.badgeText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(*label, kM.badgeTextMin);
  *anim = badge->AddComponent<UAnimObject>();
  (*anim)->AddState(UAnimState::Make("enabled").Enabled(true).IdleScale(
      [] {
        AnimationCurve c({{0, 1, 0, 0}, {0.5f, kM.badgeSwell, 0, 0}, {1, 1, 0, 0}});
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
    const float r = ring == 1 ? radius * kM.sparkCore : radius;
    const Color rc = ring == 1 ? c.WithAlpha(c.a * kM.sparkCoreLight) : c.WithAlpha(0);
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

  kit::SkyBackdrop(root, kM.glowA, kM.glowB);
  Node* safe = kit::Place(&root, "SafeArea", kit::AtPivot({0, 0}, {0, 0}, {0, 0},
                                                          engine ? engine->canvasSize() : Vec2{1080, 1920}));
  screen->safeAreaRects.push_back(safe->ref());

  // --- main menu
  Node* menuPanel = kit::Fill(safe, "MenuPanel");
  auto* menuGroup = menuPanel->AddComponent<CanvasGroup>();
  Node* centre = kit::Place(menuPanel, "Centre", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Node* title = kit::Place(centre, "Title", {0.5f, 0.5f}, kM.titleAt, kM.title);
  kit::AddLabel(kit::Place(title, "Name", kM.name), "<material=\"CC H2\">Mindweave</material>", kM.nameSize,
                Color(1, 1, 1), kit::kDisplayFont);
  kit::AddLabel(kit::Place(title, "Tagline", kM.tagline), "Every word opens another", kM.taglineSize, kit::colors::kTagline);
  TitleEasterEgg* titleEgg = BuildTitleClouds(title);

  Node* mascotHolder = kit::Place(centre, "MascotHolder", {0.5f, 0.5f}, kM.mascotAt, {kM.mascotHolder, kM.mascotHolder});
  Node* halo = kit::Place(mascotHolder, "Halo", {0.5f, 0.5f}, {0, 0}, {kM.halo, kM.halo});
  for (int i = 0; i < kM.sparks; ++i) {
    const float size = i % 2 ? kM.sparkSmall : kM.sparkBig;
    // A round spark with a faint glow around it, so the halo twinkles instead of tumbling squares.
    Node* spark = kit::Place(halo, "Spark", {0.5f, 0.5f}, {0, 0}, {size, size});
    AddSoftSpark(spark, size * kM.sparkGlow, kM.spark.WithAlpha(i % 2 ? kM.sparkSmallAlpha : kM.sparkBigAlpha));
  }
  auto* circle = halo->AddComponent<SetChildsToCircle>();
  circle->range = kM.haloRange;
  halo->AddComponent<Rotator>()->rotSpeed = kM.haloSpeed;
  kit::AddImage(kit::Place(mascotHolder, "Glow", kM.glow), kM.mascotGlow, kM.glow.size.x / 2);
  Node* mascot = kit::Place(mascotHolder, "Mascot", {0.5f, 0.5f}, {0, 0}, {kM.mascot, kM.mascot});
  Image* mascotImage = kit::AddSprite(mascot, "mascot");
  // Its clips: idle most of the time, now and then a blink, a look around or a hop. The lids
  // lie closed to nothing over the eyes of the sprite until a blink draws them down.
  for (auto [name, x] : {std::pair{"LidLeft", kM.lidLeftX}, std::pair{"LidRight", kM.lidRightX}}) {
    Node* lid = kit::Place(mascot, name, kit::AtPivot({0.5f, 0.5f}, {0.5f, 1}, {x, kM.lidY}, {kM.lidWidth, 0}));
    kit::AddImage(lid, kM.lid, kM.lidWidth / 2);
  }
  auto* clips = mascot->AddComponent<Animator>();
  clips->clips = MascotClips(kM.blinkDepth);
  auto* mascotAnim = mascot->AddComponent<SpriterAnimatorController>();
  mascotAnim->animator = clips;
  mascotAnim->animationClipFreqs.assign(kM.mascotClipWeights.begin(), kM.mascotClipWeights.end());

  Node* buttons = kit::Place(centre, "MenuButtons", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* lines = buttons->AddComponent<MeshView>();
  Button* play = WordButton(buttons, menu::kPlayButton, "<material=\"CC H3\">PLAY</material>", kM.play.size,
                            kit::colors::kAccent, Color(1, 1, 1), kM.play.text);
  play->node()->Find("Label")->AddComponent<kit::Pulse>()->amplitude = kM.playPulse;
  Button* shop = WordButton(buttons, menu::kShopButton, "<sprite name=gems> Shop", kM.shop.size, kit::colors::kCard,
                            kit::colors::kInk, kM.shop.text);
  Button* howTo = WordButton(buttons, menu::kHowToPlayButton, "How to Play", kM.howTo.size, kit::colors::kCard,
                             kit::colors::kInk, kM.howTo.text);
  Button* quizButton = WordButton(buttons, quiz::kQuizButton, "Daily Quiz", kM.quiz.size, kit::colors::kGold,
                                  kit::colors::kInk, kM.quiz.text);
  if (Node* l = quizButton->node()->Find("Label")) l->anchoredPosition = {0, kM.quizLabelLift};

  Label* version = kit::AddLabel(kit::Place(menuPanel, "Version", kM.version), "v", kM.versionSize, kM.versionColor,
                                 kit::kBodyFont);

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
  // The grid's strips; the list sets their heights.
  Node* content = kit::Place(viewport, "Content", kit::TopStrip(0, 100, 0, 0));
  scroll->content = content;
  Node* freeRT = kit::Place(content, "FreeLevels", kit::TopStrip(0, 100, 0, 0));
  auto* freeCG = freeRT->AddComponent<CanvasGroup>();
  Node* premiumRT = kit::Place(content, "PremiumLevels", kit::TopStrip(0, 100, 0, 0));
  auto* premCG = premiumRT->AddComponent<CanvasGroup>();

  Node* header = levelPanel->CreateChild("LevelHeader");
  header->AddComponent<kit::VerticalGradient>(kit::colors::kSkyTop, Color::Lerp(kit::colors::kSkyTop, kit::colors::kSkyBottom, kM.listHeaderFade));
  // The edge hangs below the header.
  Node* headerEdge = kit::Place(header, "Edge", {{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, kM.headerEdge}});
  headerEdge->AddComponent<kit::VerticalGradient>(kit::colors::kHeaderEdge, kit::colors::WithAlpha(kit::colors::kHeaderEdge, 0));
  Node* headerRow = kit::Place(header, "Row", {{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -kM.topBar - kM.portrait.rowBelowBar},
                                                    {0, kM.rowHeight}});
  Button* back = MakeIconButton(headerRow, menu::kBackButton, {0, 0.5f}, kM.back, kM.backSize, kit::colors::kGlass, "back");
  Node* headerTitle = kit::Place(headerRow, "Title", {0.5f, 0.5f}, {0, 0}, kM.headerTitle);
  kit::AddLabel(headerTitle, "<material=\"CC H3\">Levels</material>", kM.headerTitleSize, Color(1, 1, 1),
                kit::kDisplayFont);
  Node* tabs = kit::Place(header, "Tabs", {0.5f, 1}, {0, -kM.topBar - kM.portrait.tabsBelowBar},
                          {kM.portrait.tabsMaxWidth, kM.tabsHeight});
  Label *freeText = nullptr, *premiumText = nullptr;
  Button* tabFree = MakeTextButton(tabs, menu::kTabFree, {0.25f, 0.5f}, {-kM.tabGap, 0}, kM.tab, kit::colors::kCard,
                                   "Free", kM.tabText, &freeText);
  Button* tabPremium = MakeTextButton(tabs, menu::kTabPremium, {0.75f, 0.5f}, {kM.tabGap, 0}, kM.tab,
                                      kit::colors::kGlass, "Premium", kM.tabText, &premiumText);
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
  Node* topBar = kit::Place(safe, "TopBar", kit::TopStrip(0, kM.topBar, 0, 0));
  Node* gemsChip = nullptr;
  Node* keysChip = nullptr;
  Label* gems = MakeCounterChip(topBar, "Gems", {0, 0.5f}, {kM.gemsX, 0}, "gems", &gemsChip);
  Label* keys = MakeCounterChip(topBar, "Keys", {0, 0.5f}, {kM.keysX, 0}, "keys1", &keysChip);
  gems->node()->name = "GemsCount";
  keys->node()->name = "KeysCount";
  // The lives too, with the time to the next one while they are not full.
  Node* livesChip = nullptr;
  Label* lives = MakeCounterChip(topBar, "Lives", {0, 0.5f}, {kM.livesX, 0}, "hearth", &livesChip);
  lives->node()->name = "LivesCount";
  // Its text brings its own heart ("10/10" and the heart, or the time to the next life).
  if (Node* icon = livesChip->Find("Icon")) icon->SetActive(false);
  kit::Apply(lives->node(), kit::Inset(kM.livesInset));
  auto* livesLabel = livesChip->AddComponent<LivesChipLabel>();
  livesLabel->label = lives;
  Button* settingsButton = MakeIconButton(topBar, menu::kSettingsButton, {1, 0.5f}, {kM.settingsX, 0}, kM.settingsSize,
                                          kit::colors::kGlass, "gear");

  // --- overlays
  LevelSummary* summary = BuildLevelSummary(root);
  Settings* settings = BuildSettingsPanel(root);
  (void)settings;
  QuizManager* quizPanel = BuildQuizPanel(root);
  DecorateQuizButton(quizButton->node(), quizPanel);
  DecorateStreak(quizButton->node());
  MakeStatisticsButton(quizButton->node(), kM.statistics.anchorMin, kM.statistics.offset, kM.statistics.size.x,
                       kit::colors::kGlass);
  BuildStatisticsPanel(root);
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
  list->lvlBtnSize = kM.levelButton;
  list->spacing = kM.levelSpacing;
  list->padding = kM.levelPadding;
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
  op->openCurve = AnimationCurve({{0, kM.openFrom, 0, 0}, {kM.openOverAt, kM.openOver, 0, 0}, {1, 1, 0, 0}});
  op->closeCurve = AnimationCurve({{0, kM.closeFrom, 0, 0}, {1, 1, 0, 0}});
  op->owlMat = mascotImage;
  op->lockMat = tintLocks;
  op->menuLinesMat = lines;
  op->linesColor = kM.lines;
  op->menuBtns = {play->node(), quizButton->node(), shop->node(), howTo->node()};
  op->menuBtnPositions_port.assign(kM.buttonsPortrait.begin(), kM.buttonsPortrait.end());
  op->menuBtnPositions_hort.assign(kM.buttonsLandscape.begin(), kM.buttonsLandscape.end());
  op->menuBtnConnections = lines;
  op->connectionWidth = kM.connectionWidth;
  op->version = version;
  op->gems = gems;
  op->keys = keys;
  op->gemsTR = gemsChip;
  op->keysTR = keysChip;

  controllers->AddComponent<BackKey>();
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
  layout->centre = centre;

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
  // Found at each tap: with --watch-assets the panel may have been built anew.
  settingsButton->onClick = [scene = &root] {
    SoundManager::PlayOneShot("button_click", 1);
    if (Node* settingsPanel = scene->Find(menu::kSettingsPanel)) {
      settingsPanel->SetActive(true);
      settingsPanel->SetAsLastSibling();
      // Dialogs opened from the settings stay above them.
      if (Node* layer = settingsPanel->parent()->Find("MessageLayer")) layer->SetAsLastSibling();
    }
  };
}

}  // namespace mw
