#pragma once
// One offer panel: in the shop's offer list, or as a pop-up over the game ("ValuePackPanel",
// "NoMoreLivesPanel") with its own gem and life counters. Shows the bundle, its value, its
// price, the purchases left and the time left, and buys it.
#include <functional>
#include <string>

#include "framework/uanim.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Label;
class UAnimObject;
class ValuePackData;

class ValuePack : public Component {
 public:
  // --- the panel's parts (set by its builder)
  Label *title = nullptr, *description = nullptr, *price = nullptr, *limit = nullptr, *value = nullptr,
        *timeLeft = nullptr;
  Image *panelImg = nullptr, *icon = nullptr;
  UAnimObject* panel = nullptr;      // "normal", "timer", "panel", "disabled"
  UAnimObject* purchased = nullptr;  // the overlay: "active" shows it, "disabled" hides it
  Label* purchasedText = nullptr;
  Button *button = nullptr, *close = nullptr, *store = nullptr;
  Node* timeLeftObj = nullptr;
  Label *gems = nullptr, *lives = nullptr;  // own counters (pop-ups)
  Node *gemsTR = nullptr, *livesTR = nullptr;
  ValuePackData* data = nullptr;
  // Lays the panel out after Setup (the number of lines it shows, the timer row).
  std::function<void(ValuePack&)> arrange;

  static constexpr float kAnimTime = 0.6f;

  // The panel's node name: "ValuePack: " + product id.
  static std::string NodeName(const std::string& productID) { return "ValuePack: " + productID; }

  // The templates of the offer pop-ups (SceneTemplates of the scene that has a shop).
  static constexpr const char* kOfferPanel = "ValuePackPanel";
  static constexpr const char* kNoMoreLivesPanel = "NoMoreLivesPanel";
  // A pop-up of the running scene's template; nothing without one.
  static ValuePack* ShowPanel(const char* resource);

  void Setup(ValuePackData& offer);
  void BuyButton();
  void Close();
  void UpdatePurchaseCount();
  void SetupLimit();
  void SetOverlayText(const std::string& text, bool active);
  // The pop-up scales in over kAnimTime with its own curve, over every booster button.
  void Open();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void WriteTimeLeft(int secondsLeft);
  void Unlink();
  UAnimHandle closeLater_;
  bool closing_ = false;
};

}  // namespace mw
