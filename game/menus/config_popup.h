#pragma once
// The dialog module: the game's modal dialogs and the resume cover.
//
// Dialogs are shown through the popup presenter G::showPopup (game/widgets/Popup.h), which hands
// their constructor its close function; each stands on the shared dim backdrop (G::createDimBackdrop). The
// resume cover is no dialog: it goes over the running scene by itself.
//
// Main thread only.
#include <string>

#include "game/widgets/SpriteLayer.h"
// The rest of the module: the rating and save-picture dialogs.
#include "game/menus/config_popup_dialogs.h"

namespace game {

namespace config_popup {

// ---- the resume cover ----

// Covers the running scene while an interstitial is asked for, on coming back to the foreground.
// mode: "FULLAD" (an interstitial) or "crossPromote" (a cross-promotion interstitial); any other
// mode asks for none.
//
// The cover image ("loadings/TAZ/portrait/<class>.png" on Android, "menu/loadingbg/<class>.png"
// elsewhere) goes at the canvas centre of the running scene's top layer (its last child) at z
// 1000000, as a responder of priority 0, 0.1 s after the call on Android and on the next frame
// elsewhere. A showing banner is hidden. The request is made 0.5 s after the call; a tick of the
// running scene every 0.1 s then takes the cover away when no ad was asked for, once the ad has
// shown, or when the wait runs out (AdWait: 3 s, or 6 s for the process's single retry), bringing
// the banner back in that last case. The cover puts its own AD_EVENT_HANDER on the running scene
// (replacing the scene's): "interstitialDidShow" marks the ad shown, "interstitialDidDismiss" brings
// back a banner the cover hid.
//
// While it is up, G::ads.ADLoadingCall is true and G::ads.ADLoadingCallFunc is its remove step: stop the
// tick, log "remove layer-------", take the image out of the top layer's responders and off the
// scene, set G::ads.ADLoadingCall false. The remove step also drops a pending image or request of the
// cover, works when the cover's scene is gone already, and does nothing the second time.
void createResumeLoading(const std::string& mode);

// ---- dialogs ----
// createRateUs and createSaveImage come here (the More Games list is MoreGamesUI's).

}  // namespace config_popup

}  // namespace game
