/*
 * Runs the modal dialog, the loading overlay and the notification banners of one scene, each moved
 * by UAnim animations. The Show functions for dialogs fill the labels, measure the panel, set the
 * click handlers and the exit flag, then hand over to ControlMessagePanel, which scales the panel
 * in or out. Dialog and overlay dim the screen with the same shade, so each checks for the other
 * before hiding it. Banners come from a static queue that outlasts the manager: the front entry is
 * the one on display, and EndOfNotification removes it and brings up the next.
 */
#include "meta/message_manager.h"

#include "economy/store.h"
#include "economy/save_problems.h"

#include <algorithm>

#include "economy/item_manager.h"
#include "economy/remote.h"
#include "economy/value_pack.h"
#include "framework/camera_move.h"
#include "framework/uutil.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

constexpr float kDialogTime = 0.6f;
constexpr float kShadeAlpha = 0.7f;
constexpr float kOverlayAlpha = 0.75f;

void Click() { SoundManager::PlayOneShot("button_click", 1); }

}  // namespace

// Tags are stripped and line breaks become spaces, so a label "Buy\nMore" gives the name
// "DialogButton: Buy More" on one line.
std::string MessageManager::ButtonName(const std::string& label) {
  std::string plain = Log::StripTags(label);
  std::replace(plain.begin(), plain.end(), '\n', ' ');
  return "DialogButton: " + plain;
}

void MessageManager::Awake() {
  mm = this;
  Install(this);
  if (panel) panel->scale = 0;
  if (dialogRoot) dialogRoot->SetActive(false);
  if (shade) shade->node()->SetActive(false);
  if (notificationPanel) notificationPanel->SetActive(false);
  if (close) close->onClick = [this] { ControlMessagePanel(false); };
  if (closePanel) closePanel->onClick = [this] {
    // Without an exit the tap ends here with no effect, and the player has to use one of the
    // dialog's buttons.
    if (hasExit_) ControlMessagePanel(false);
  };
  if (notificationClick) notificationClick->onClick = [this] {
    if (notifications.empty()) return;
    // The action is copied first because EndOfNotification erases the front entry that owns it. It
    // runs last, when the queue has already moved on, so an action that posts a notification meets
    // a settled queue.
    auto action = notifications.front().action;
    // The tap ends this banner's display; its timer must not end the next one as well.
    notificationAnim_.Stop();
    EndOfNotification();
    if (action) action();
  };
}

void MessageManager::Start() {
  // A save that failed before this scene could say so is said now.
  SaveProblems::ShowWaitingDialog();
  // Every dialog and banner stands over the board: a drag across one never pans the camera.
  if (CameraMove::cm) CameraMove::cm->blockingUI.push_back(node()->ref());
  // A banner that was on screen when the last scene closed carries on here.
  if (!notifications.empty()) ShowInternalNotification(notifications.front(), true);
}

void MessageManager::OnDestroy() {
  // Still up (not closed by the player) as its scene goes: the next scene shows it again.
  if (showing_ && titleTxt && titleTxt->text() == SaveProblems::kTitle) SaveProblems::DialogLost();
  // Another manager may already have taken over the pointer in its own Awake, so it is cleared
  // only while it still refers to this one.
  if (mm == this) mm = nullptr;
  Uninstall(this);
}

// The root stays active while the panel shrinks away, so showing_ is needed too: a dialog counts
// as gone from the moment its closing starts.
bool MessageManager::dialogShown() const { return dialogRoot && dialogRoot->activeSelf() && showing_; }

// --- dialogs

void MessageManager::SetButtons(int count, const std::string& label0, const std::string& label1) {
  if (applyTxt_0) applyTxt_0->SetText(label0);
  if (apply0) apply0->node()->name = ButtonName(label0);
  if (apply1) {
    apply1->node()->SetActive(count > 1);
    if (count > 1) {
      if (applyTxt_1) applyTxt_1->SetText(label1);
      apply1->node()->name = ButtonName(label1);
    }
  }
}

// Has to run before ControlMessagePanel(true), which reads hasExit_ to decide whether the X takes
// clicks.
void MessageManager::SetExit(bool hasExit) {
  hasExit_ = hasExit;
  if (close) close->node()->SetActive(hasExit);
}

void MessageManager::ShowText(const std::string& title, const std::string& content, const std::string& continueText) {
  if (titleTxt) titleTxt->SetText(title);
  if (contentTxt) contentTxt->SetText(content);
  SetButtons(1, continueText, "");
  if (shade) shade->node()->SetActive(true);
  if (dialogRoot) dialogRoot->SetActive(true);
  RecalculateHeight();
  if (apply0) apply0->onClick = [this] {
    ControlMessagePanel(false);
    Click();
  };
  SetExit(true);
  ControlMessagePanel(true);
}

void MessageManager::ShowActionText(const std::string& title, const std::string& content, const std::string& applyText,
                                    Callback act, bool hasExitBtn, bool applyClosesWindow) {
  if (titleTxt) titleTxt->SetText(title);
  if (contentTxt) contentTxt->SetText(content);
  SetButtons(1, applyText, "");
  if (shade) shade->node()->SetActive(true);
  if (dialogRoot) dialogRoot->SetActive(true);
  RecalculateHeight();
  if (apply0) apply0->onClick = [this, act, applyClosesWindow] {
    // The action may open the next dialog, which replaces this handler: work on copies.
    Callback run = act;
    MessageManager* self = this;
    // Closing comes before the action. If the action opens another dialog, its
    // ControlMessagePanel(true) is then the later call and wins; the other way round, the new
    // dialog would be closed at once.
    if (applyClosesWindow) self->ControlMessagePanel(false);
    if (run) run();
    Click();
  };
  SetExit(hasExitBtn);
  ControlMessagePanel(true);
}

void MessageManager::ShowDoubleAction(const std::string& title, const std::string& content,
                                      const std::string& apply0Text, const std::string& apply1Text, Callback act0,
                                      Callback act1, bool hasExitBtn, bool applyClosesWindow) {
  if (titleTxt) titleTxt->SetText(title);
  if (contentTxt) contentTxt->SetText(content);
  SetButtons(2, apply0Text, apply1Text);
  if (shade) shade->node()->SetActive(true);
  if (dialogRoot) dialogRoot->SetActive(true);
  RecalculateHeight();
  // Builds one click handler per button, with the same copies and the same order of closing and
  // running as in ShowActionText. An empty action is allowed and just closes the dialog or clicks.
  auto handler = [this, applyClosesWindow](Callback act) {
    return [this, act, applyClosesWindow] {
      Callback run = act;
      MessageManager* self = this;
      if (applyClosesWindow) self->ControlMessagePanel(false);
      if (run) run();
      Click();
    };
  };
  if (apply0) apply0->onClick = handler(std::move(act0));
  if (apply1) apply1->onClick = handler(std::move(act1));
  SetExit(hasExitBtn);
  ControlMessagePanel(true);
}

// Needs the final texts in the labels, as it asks them for their height at the panel's current
// width less contentMargin. With a title of 60 and a content of 140 the panel's height delta
// becomes 400, and with the default gaps the content starts at -(40 + 60 + 10) = -110.
void MessageManager::RecalculateHeight() {
  if (!panel) return;
  const float width = panel->size().x - contentMargin;
  const float content = contentTxt ? contentTxt->preferredHeight(width) : 0;
  const float title = titleTxt ? titleTxt->preferredHeight(width) : 0;
  panel->sizeDelta = {-50, content + title + 200};
  // The labels take the heights they asked for, title on top and content below it.
  if (titleTxt) {
    titleTxt->node()->sizeDelta.y = title;
    titleTxt->node()->anchoredPosition.y = -titleTop;
  }
  if (contentTxt) {
    contentTxt->node()->sizeDelta.y = content;
    contentTxt->node()->anchoredPosition.y = -(titleTop + title + titleGap);
  }
}

// Opens or closes the dialog with one animation that is played backwards for closing. The root and
// the shade are switched on in both cases, since a closing panel must stay visible until the
// animation ends.
void MessageManager::ControlMessagePanel(bool show) {
  if (!panel) return;
  if (dialogRoot) dialogRoot->SetActive(true);
  if (shade) shade->node()->SetActive(true);
  panelAnim_.Stop();
  showing_ = show;
  const bool exits = show && hasExit_;
  if (close) close->interactable = exits;
  if (closePanel) closePanel->interactable = show;  // shown, it still holds taps back from the scene
  panelAnim_ = UAnim::CustomAnim(
      node(),
      [this](float t) {
        panel->scale = sizeCurve.length() > 0 ? sizeCurve.Evaluate(t) : t;
        // The dimming runs ahead of the scale and is complete at two thirds of the way: t = 0.4
        // gives 0.7 * 0.6 = 0.42, and from t = 0.67 on it stays at 0.7.
        if (shade) shade->color = Color(0, 0, 0, kShadeAlpha * std::min(1.f, 1.5f * t));
      },
      [this, show] {
        if (show) return;
        if (dialogRoot) dialogRoot->SetActive(false);
        // While a loading overlay is still being watched the shade belongs to it, so only the
        // dialog's root is hidden.
        if (shade && !overlayWatch_.IsRunning()) shade->node()->SetActive(false);
      },
      !show, kDialogTime);
}

// --- loading overlay

UAnimHandle MessageManager::ShowLoadingScreen(float time, StopLoadingScreen sls, Callback callback, Callback stopped,
                                              bool fadeOnStopped, bool fadeOnCompletion) {
  // Both older fades stop first: a fade-out left running would keep writing the shade's colour
  // and, at its end, could hide the node under the new overlay.
  overlayFade_.Stop();
  shadeFadeOut_.Stop();
  if (shade) {
    shade->node()->SetActive(true);
    shade->raycastTarget = true;
  }
  overlayFade_ = UAnim::CustomAnim(
      node(), [this](float t) {
        if (shade) shade->color = Color(0, 0, 0, kOverlayAlpha * t);
      },
      {}, false, kDialogTime);
  overlayWatch_.Stop();
  const double end = static_cast<double>(time);
  // Shared through a pointer because the task's lambda can't change its own captures, and copies
  // of it must go on counting the same time.
  auto elapsed = std::make_shared<double>(0);
  overlayWatch_ = UAnim::StartTask(node(), [this, sls, callback, stopped, elapsed, end]() {
    // The stop condition is asked before the time, so when both are met in one frame stopped runs
    // and callback doesn't. The time is added after the checks, so a time of 0 completes on the
    // first step.
    if (sls && sls()) {
      Callback run = stopped;
      StopOverlay(true);
      if (run) run();
      return UAnimWait::Done();
    }
    if (*elapsed >= end) {
      Callback run = callback;
      StopOverlay(true);
      if (run) run();
      return UAnimWait::Done();
    }
    *elapsed += Clock::Get().deltaTime();
    return UAnimWait::NextFrame();
  });
  return overlayFade_;
}

void MessageManager::StopOverlay(bool) {
  overlayFade_.Stop();
  if (!shade) return;
  // The fade starts from the alpha reached so far, so an overlay stopped halfway through its
  // fade-in, at 0.375, goes down from there without a jump to 0.75.
  const float from = shade->color.a;
  shadeFadeOut_ = UAnim::CustomAnim(
      node(), [this, from](float t) { shade->color = Color(0, 0, 0, from * t); },
      [this] {
        shade->raycastTarget = false;
        // A dialog that is up by the time the fade ends still needs the shade behind it, so the
        // node stays active then.
        if (!dialogShown()) shade->node()->SetActive(false);
      },
      true, kDialogTime);
}

std::string MessageManager::NoMoreLivesText() {
  const int lives = ItemManager::im ? ItemManager::LivesCount() : 0;
  // Lives can refill while the dialog is open, and the text is built anew for each countdown step,
  // so it can change from the timer to this line.
  std::string next = lives > 0 ? "A new life is ready!"
                     : ItemManager::lifeRegainTimer > 0
                         ? "Next life in <color=#2FB36A>" +
                               UUtil::SecsToTime(ItemManager::lifeRegainTimer, TimeFormat::mmss) + "</color>"
                         : "Next life soon";
  return "Wait for lives to refill or buy more with gems.\n" + next;
}

void MessageManager::ShowNoMoreLives() {
  if (!mm) {
    Log::Error("ShowNoMoreLives: no message manager");
    return;
  }
  ValuePackData* offer = Remote::GetValuePack("starter_value_pack");
  if (!offer || !offer->available()) offer = Remote::GetValuePack("little_pack");
  if (offer && offer->available()) {
    // If no panel comes back, control falls through to the plain dialog below, so the player still
    // gets an answer.
    if (ValuePack* vp = ValuePack::ShowPanel(ValuePack::kNoMoreLivesPanel)) {
      vp->Setup(*offer);
      vp->Open();  // its "panel" state, scaled in over the booster buttons, blocking the board's drag
      return;
    }
  }
  // The shop of the scene opens at its lives (Store::OpenStore, through the inventory's entry).
  mm->ShowActionText(kNoMoreLivesTitle, NoMoreLivesText(), "Buy More!", [] {
    Store::OpenSceneStore(ItemType::Life, true);
  }, true, true);
  // The time to the next life counts down while the offer stays open.
  MessageManager* self = mm;
  self->livesCountdown_.Stop();
  self->livesCountdown_ = UAnim::StartTask(self->node(), [self]() -> UAnimWait {
    // mm is compared first, so the members of a manager that has been destroyed or replaced are
    // not read. The title check ends the countdown when another dialog has taken over the same
    // labels.
    if (mm != self || !self->dialogShown() || !self->titleTxt || self->titleTxt->text() != kNoMoreLivesTitle)
      return UAnimWait::Done();
    if (self->contentTxt) {
      const std::string text = NoMoreLivesText();
      // The text is looked at four times a second but set only when it differs, which spares the
      // label needless updates.
      if (self->contentTxt->text() != text) self->contentTxt->SetText(text);
    }
    return UAnimWait::RealSeconds(0.25);
  });
}

// --- notifications

void MessageManager::ShowInternalNotification(const Notification::Data& notification, bool forceShow) {
  // Anything in the queue means a banner is already due, so a new one only lines up behind it. A
  // forced call shows the entry that is already at the front and therefore adds nothing, which
  // also keeps its reference into the vector valid.
  if (!notifications.empty() && !forceShow) {
    Log::Info("<color=red>NOTIFICATION QUEUE: </color>" + notification.content);
    notifications.push_back(notification);
    return;
  }
  if (!forceShow) notifications.push_back(notification);
  if (notificationContent) notificationContent->SetText(notification.content);
  Log::Info("<color=yellow>SHOW NOTIFICATION: </color>" + notification.content);
  // With no panel there is no timer to remove the entry, so it stays at the front for a later
  // manager's Start to show.
  if (!notificationPanel) return;
  notificationPanel->SetActive(true);
  notificationPanel->SetAsLastSibling();
  notificationAnim_.Stop();
  notificationAnim_ = UAnim::CustomAnim(
      node(),
      [this](float t) {
        if (notificationXPos.length() > 0) notificationPanel->anchoredPosition.x = notificationXPos.Evaluate(t);
      },
      [this] { EndOfNotification(); }, false, notificationTime);
}

// Called by the banner's timer and by a tap. With A and B queued, it erases A and shows B by
// force, so B is not queued a second time and stays at the front while on display.
void MessageManager::EndOfNotification() {
  if (!notifications.empty()) notifications.erase(notifications.begin());
  if (notifications.empty()) {
    if (notificationPanel) notificationPanel->SetActive(false);
    return;
  }
  ShowInternalNotification(notifications.front(), true);
}

}  // namespace mw
