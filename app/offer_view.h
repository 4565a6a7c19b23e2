#pragma once
// The looks of the offers: an offer's face in the shop's list and the offer pop-ups shown over
// the game ("ValuePackPanel", "NoMoreLivesPanel"). Their node names are in app/store_view.h.
#include <string>

#include "platform/node.h"

namespace mw {

class ValuePack;

// An offer of the shop's list under parent, sized and placed by the list's layout.
ValuePack* BuildListOffer(Node* parent);

// An offer pop-up of the named template over the current scene.
ValuePack* BuildOfferPopup(const std::string& resource);

// Makes the offer pop-ups available in the scene that has a shop.
void AddOfferPopupTemplates(Node& scene);

}  // namespace mw
