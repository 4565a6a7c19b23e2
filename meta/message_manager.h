#pragma once
// Everything the game tells the player goes through here: the modal dialog with one or two
// buttons, the loading overlay that dims the screen, the offer when no lives are left and
// the queue of small sliding notifications. The layers below meta/ reach it through
// framework/messages.h, which the scene's manager installs as it wakes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "framework/uanim.h"
#include "platform/curve.h"
#include "platform/node.h"
#include "time/notification.h"

namespace mw {

class Button;
class Image;
class Label;

class MessageManager : public Component, public Messages {
 public:
  using StopLoadingScreen = std::function<bool()>;
  using Callback = std::function<void()>;

  static inline MessageManager* mm = nullptr;
  // The banners waiting to be shown; the first one is on screen. Lives for the whole run.
  static inline std::vector<Notification::Data> notifications;

  // --- the scene's parts (set by the scene builder)
  Node* panel = nullptr;            // the dialog (scaled from 0)
  Node* dialogRoot = nullptr;       // shown while a dialog is up: the area around it and the panel
  AnimationCurve sizeCurve;         // dialog scale over the show/hide animation
  Image* shade = nullptr;           // full-screen dim behind dialogs and the loading overlay
  Label* titleTxt = nullptr;
  Label* contentTxt = nullptr;
  Button* apply0 = nullptr;
  Label* applyTxt_0 = nullptr;
  Button* apply1 = nullptr;
  Label* applyTxt_1 = nullptr;
  Button* close = nullptr;          // the X
  Button* closePanel = nullptr;     // the area around the dialog
  Node* notificationPanel = nullptr;
  Label* notificationContent = nullptr;
  Button* notificationClick = nullptr;
  AnimationCurve notificationXPos;  // x over the display, t 0..1
  float notificationTime = 3.5f;
  // Fits the content text width when the height is recalculated (panel width minus margins).
  float contentMargin = 120;
  // Where the title starts below the top of the title's parent, and the gap to the content.
  float titleTop = 40;
  float titleGap = 10;

  // --- dialogs
  void ShowText(const std::string& title, const std::string& content, const std::string& continueText) override;
  void ShowActionText(const std::string& title, const std::string& content, const std::string& applyText, Callback act,
                      bool hasExitBtn, bool applyClosesWindow) override;
  void ShowDoubleAction(const std::string& title, const std::string& content, const std::string& apply0Text,
                        const std::string& apply1Text, Callback act0, Callback act1, bool hasExitBtn,
                        bool applyClosesWindow);
  void ControlMessagePanel(bool show);
  void RecalculateHeight();
  bool dialogShown() const override;
  bool hasExitBtn() const { return hasExit_; }

  // --- the loading overlay; returns the handle of its fade-in
  UAnimHandle ShowLoadingScreen(float time, StopLoadingScreen sls, Callback callback = {}, Callback stopped = {},
                                bool fadeOnStopped = true, bool fadeOnCompletion = true) override;
  bool loadingShown() const { return overlayWatch_.IsRunning(); }

  // The no-more-lives offer, with the time to the next life counting down.
  static void ShowNoMoreLives();
  static constexpr const char* kNoMoreLivesTitle = "No more Lives";
  static std::string NoMoreLivesText();

  // --- notifications
  void ShowInternalNotification(const Notification::Data& notification, bool forceShow = false) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A button's name follows its label so scripts and players can find it: "DialogButton: OK!".
  static std::string ButtonName(const std::string& label);

 protected:
  void OfferLives() override { ShowNoMoreLives(); }

 private:
  void SetButtons(int count, const std::string& label0, const std::string& label1);
  void SetExit(bool hasExit);
  void EndOfNotification();
  void StopOverlay(bool fade);

  bool hasExit_ = true;
  bool showing_ = false;
  // Shared by the managers of successive scenes: the loading overlay one scene starts, the next
  // one's manager ends.
  UAnimHandle panelAnim_, overlayFade_, overlayWatch_;
  UAnimHandle notificationAnim_, shadeFadeOut_, livesCountdown_;
};

}  // namespace mw
