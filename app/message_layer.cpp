#include "app/message_layer.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit.h"
#include "meta/message_manager.h"
#include "platform/engine.h"
#include "platform/node_query.h"

namespace mw {
namespace {

// The message dialog's and the notification's numbers.
struct DialogMetrics {
  // A frame of at most 980 units keeps the dialog readable on wide screens; the panel is 50
  // units narrower than its frame and the manager fits its height to the texts.
  kit::Box frame = kit::At({0.5f, 0.5f}, {0, 40}, {980, 10});
  kit::Box panel = kit::Span({0, 0.5f}, {1, 0.5f}, {25, -300}, {-25, 300});
  // The card reaches 30 units past the panel's rectangle on every side, so the texts get room
  // around them within the panel's fitted height.
  float cardSpread = 30, cardRadius = 58;
  float shadowDrop = 16, shadowSpread = 36, shadowRadius = 64;
  kit::Box title = kit::TopStrip(40, 80);
  float titleSize = kit::kTheme.type.subheading;
  kit::Box content = kit::TopStrip(130, 100);
  float contentSize = kit::kTheme.type.body, contentLineSpacing = 1.1f;
  // What the manager fits the panel's height with.
  float contentMargin = 60, titleTop = 50, titleGap = 16;
  // The buttons: one in the middle or two side by side.
  kit::Box buttons = kit::BottomStrip(44, 110, 40, 40);
  Vec2 button{420, 110};
  float twoMaxWidth = 440, twoGap = 40, oneMaxWidth = 520;
  float buttonText = 48, buttonTextMin = 26, buttonInset = 8;
  float shineTop = 0.22f, shineHeight = 0.3f, shineNarrower = 40;  // parts of the button's height
  kit::Box close = kit::At({1, 1}, {-34, -34}, {112, 112});
  // On a narrow or short screen the frame narrows (the texts wrap anew) and then shrinks, so
  // the card and its close button stay this far inside the safe area.
  float fitMargin = 24;
  float landscapeWidth = 1500;  // a wide screen takes a wider frame: fewer lines, less shrinking
  float closeIconInset = 26;
  // The notification: a pill under the top of the screen that slides in from the right.
  kit::Box note = kit::At({0.5f, 1}, {0, -250}, {860, 150});
  float noteRadius = 75, noteShadowDrop = 10, noteShadowSpread = 4;
  kit::Box bell = kit::At({0, 0.5f}, {86, 0}, {104, 104});
  float bellInset = 18;
  kit::Box noteText = kit::Span({0, 0}, {1, 1}, {175, 12}, {-35, -12});
  float noteTextSize = 42, noteTextMin = 24;
  float noteTravel = 1400, noteTime = 3.5f;
  float noteInAt = 0.1f, noteOutFrom = 0.86f;  // parts of its time: slid in, and starting out
  // Under the top bar in portrait; over it in landscape (its top, its height).
  float notePortraitY = -250, notePortraitHeight = 150, noteLandscapeY = -86, noteLandscapeHeight = 132;
  float noteGap = 12;  // below the top bar
  // The dialog's pop.
  float popRise = 3, popPeakAt = 0.7f, popOver = 1.06f, popTangent = 0.4f;
};
constexpr DialogMetrics kM{};

Button* DialogButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                     Label** label) {
  Node* b = kit::Place(parent, name, anchor, offset, size);
  Image* face = kit::AddImage(b, color, size.y / 2);
  Node* shine = kit::Place(b, "Shine", {0.5f, 1}, {0, -size.y * kM.shineTop},
                           {size.x - kM.shineNarrower, size.y * kM.shineHeight});
  kit::AddImage(shine, kit::colors::kShine, size.y * kM.shineHeight / 2);
  Node* text = kit::Fill(b, "Label", kM.buttonInset);
  *label = kit::AddLabel(text, "", kM.buttonText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(*label, kM.buttonTextMin, true);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// One button in the middle, or two side by side, whichever the dialog shows.
class DialogButtons : public Component {
 public:
  void Bind(Node* row, Button* a, Button* b) {
    row_ = row;
    a_ = a;
    b_ = b;
  }
  void LateUpdate() override {
    if (!row_ || !a_ || !b_) return;
    const float w = row_->size().x;
    const bool two = b_->node()->activeSelf();
    if (two) {
      const float each = std::min(kM.twoMaxWidth, (w - kM.twoGap) / 2);
      a_->node()->sizeDelta.x = b_->node()->sizeDelta.x = each;
      a_->node()->anchoredPosition.x = -(each / 2 + kM.twoGap / 2);
      b_->node()->anchoredPosition.x = each / 2 + kM.twoGap / 2;
    } else {
      a_->node()->sizeDelta.x = std::min(kM.oneMaxWidth, w);
      a_->node()->anchoredPosition.x = 0;
    }
  }

 private:
  Node* row_ = nullptr;
  Button *a_ = nullptr, *b_ = nullptr;
};

// Narrows the dialog to the screen's safe width (the manager then fits the height to the wrapped
// texts) and shrinks it when the texts are taller than the screen.
class DialogFit : public Component {
 public:
  Node* frame = nullptr;
  Node* panel = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!e || !frame || !panel || !frame->activeInHierarchy()) return;
    const Rect safe = kit::SafeRect();
    const float closeOut = kM.close.size.x / 2 + kM.close.offset.x;  // past the card's corner
    const float cardOut = kM.cardSpread + kM.panel.size.x / 2;  // the card past the frame (the panel is narrower)
    const float widest = e->portrait() ? kM.frame.size.x : kM.landscapeWidth;
    const float width = std::min(widest, safe.w - 2 * (kM.fitMargin + cardOut + closeOut));
    if (std::fabs(frame->sizeDelta.x - width) > 0.5f) {
      frame->sizeDelta.x = width;
      if (MessageManager::mm) MessageManager::mm->RecalculateHeight();
    }
    const float half = panel->size().y / 2 + kM.cardSpread;
    const float centre = e->canvasSize().y / 2 + kM.frame.offset.y;
    const float up = safe.yMax() - centre - kM.fitMargin - closeOut, down = centre - safe.y - kM.fitMargin;
    frame->scale = std::clamp(std::min(up, down) / std::max(half, 1.f), 0.2f, 1.f);
  }
};

// The sliding notification's height on the screen. A landscape screen is too short to keep it
// under the top bar without running into a panel's header (the level-cleared ribbon), so there
// it passes over the top bar for its few seconds; the slide itself only moves it sideways.
class NotificationPlace : public Component {
 public:
  Node* note = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!note || !e) return;
    const bool portrait = e->portrait();
    const float h = portrait ? kM.notePortraitHeight : kM.noteLandscapeHeight;
    note->sizeDelta.y = h;
    const Rect safe = kit::SafeRect();
    const Vec2 canvas = e->canvasSize();
    if (!portrait) {
      // A landscape screen has no room under its top bar (a panel's header stands there): the
      // banner slides along the bottom left, over the board, clear of the level's name, progress
      // and back button and of the word panel on the right.
      note->anchorMin = note->anchorMax = {(safe.x + kM.noteGap) / std::max(canvas.x, 1.f), 0};
      note->pivot = {0, 0.5f};
      note->anchoredPosition.y = safe.y + kM.noteGap + h / 2;
      return;
    }
    note->anchorMin = note->anchorMax = {0.5f, 1};
    note->pivot = {0.5f, 0.5f};
    // Never over the scene's top bar (a level's name, progress and back button; the menu's
    // counters), nor under a notch: its top edge stays below them.
    float clearBelow = canvas.y - safe.yMax();
    if (Node* bar = FindShown(*e, e->sceneRoot(), "TopBar", true)) clearBelow = std::max(clearBelow, canvas.y - e->CanvasRect(bar).y);
    note->anchoredPosition.y = std::min(kM.notePortraitY, -(clearBelow + kM.noteGap + h / 2));
  }
};

}  // namespace

MessageManager* BuildMessageLayer(Node& parent) {
  auto layer = std::make_unique<Node>("MessageLayer");
  kit::Apply(layer.get(), kit::Inset());
  Node* root = layer.get();

  Node* shadeNode = kit::Fill(root, "Shade");
  Image* shade = kit::AddImage(shadeNode, Color(0, 0, 0, 0));

  Node* dialog = kit::Fill(root, kDialogName);
  Node* around = kit::Fill(dialog, kDialogAround);
  around->AddComponent<CachedLayer>();  // what the dialog covers stands still under it
  kit::AddImage(around, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* closePanel = around->AddComponent<Button>();
  closePanel->pressScale = 1;

  Node* frame = kit::Place(dialog, "Frame", kM.frame);
  Node* panel = kit::Place(frame, "Panel", kM.panel);
  // Soft shadow and the card.
  kit::DropShadow(panel, kM.shadowDrop, kit::colors::kShadow, kM.shadowRadius, -kM.shadowSpread);
  Node* card = kit::Fill(panel, "Card", -kM.cardSpread);
  // The card takes its own taps, so they never reach the area around it.
  kit::AddImage(card, kit::colors::kCard, kM.cardRadius)->raycastTarget = true;

  Label* title = kit::AddLabel(kit::Place(card, "Title", kM.title), "", kM.titleSize, kit::colors::kInk,
                               kit::kDisplayFont);
  Label* content = kit::AddLabel(kit::Place(card, "Content", kM.content), "", kM.contentSize, kit::colors::kMuted);
  content->lineSpacing = kM.contentLineSpacing;

  Node* buttons = kit::Place(card, "Buttons", kM.buttons);
  Label *label0 = nullptr, *label1 = nullptr;
  // Two buttons side by side; with one, the first sits in the middle (set by the manager's
  // hide of the second, laid out by DialogButtons below).
  Button* apply0 = DialogButton(buttons, "DialogButton: OK", {0.5f, 0.5f}, {0, 0}, kM.button, kit::colors::kAccent,
                                &label0);
  Button* apply1 = DialogButton(buttons, "DialogButton: Cancel", {0.5f, 0.5f}, {0, 0}, kM.button,
                                kit::colors::kViolet, &label1);

  Node* x = kit::Place(card, kDialogCloseButton, kM.close);
  Image* xFace = kit::AddImage(x, kit::colors::kViolet, kM.close.size.y / 2);
  kit::AddSprite(kit::Fill(x, "Icon", kM.closeIconInset), "close");
  Button* close = x->AddComponent<Button>();
  close->targetGraphic = xFace;

  // The notification: a pill under the top of the screen that slides in from the right.
  Node* note = kit::Place(root, kNotificationName, kM.note);
  kit::DropShadow(note, kM.noteShadowDrop, kit::colors::kShadow, kM.noteRadius, -kM.noteShadowSpread);
  kit::AddImage(kit::Fill(note, "Face"), kit::colors::kCard, kM.noteRadius);
  Node* bell = kit::Place(note, "Icon", kM.bell);
  kit::AddImage(bell, kit::colors::kGold, kM.bell.size.y / 2);
  kit::AddSprite(kit::Fill(bell, "Glyph", kM.bellInset), "unlock");
  Label* noteText = kit::AddLabel(kit::Place(note, "Text", kM.noteText), "", kM.noteTextSize, kit::colors::kInk,
                                  kit::kBodyFont, TextAlign::Left);
  noteText->bold = true;
  kit::ShrinkToFit(noteText, kM.noteTextMin);
  kit::AddImage(note, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* noteClick = note->AddComponent<Button>();
  root->AddComponent<NotificationPlace>()->note = note;

  auto* mm = root->AddComponent<MessageManager>();
  mm->panel = panel;
  mm->dialogRoot = dialog;
  mm->sizeCurve = AnimationCurve(
      {{0, 0, 0, kM.popRise}, {kM.popPeakAt, kM.popOver, kM.popTangent, kM.popTangent}, {1, 1, 0, 0}});
  mm->shade = shade;
  mm->titleTxt = title;
  mm->contentTxt = content;
  mm->apply0 = apply0;
  mm->applyTxt_0 = label0;
  mm->apply1 = apply1;
  mm->applyTxt_1 = label1;
  mm->close = close;
  mm->closePanel = closePanel;
  mm->notificationPanel = note;
  mm->notificationContent = noteText;
  mm->notificationClick = noteClick;
  mm->notificationXPos =
      AnimationCurve({{0, kM.noteTravel, 0, 0}, {kM.noteInAt, 0, 0, 0}, {kM.noteOutFrom, 0, 0, 0}, {1, -kM.noteTravel, 0, 0}});
  mm->notificationTime = kM.noteTime;
  mm->contentMargin = kM.contentMargin;
  mm->titleTop = kM.titleTop;
  mm->titleGap = kM.titleGap;
  root->AddComponent<DialogButtons>()->Bind(buttons, apply0, apply1);
  auto* fit = root->AddComponent<DialogFit>();
  fit->frame = frame;
  fit->panel = panel;
  return static_cast<MessageManager*>(parent.AddChild(std::move(layer))->GetComponent<MessageManager>());
}

}  // namespace mw
