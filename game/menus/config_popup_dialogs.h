#pragma once
// The rating dialog and the save-picture dialog, shown through the popup presenter (G::showPopup),
// which hands them its close operation.
//
// Both stand on the dim backdrop: a SpriteLayer of the canvas size with a black colour layer of
// opacity 153 behind everything (z -100). As the presenter's responder it takes every touch on the
// canvas: its buttons react, a touch anywhere else is claimed and does nothing.
//
// Rating dialog: the panel "menu/rateus/<brand>/bg.png" ("Lbg.png" in landscape) at the canvas
// centre, the close button at its top-left, the rate button near its bottom. Rate asks the grown-ups'
// gate (game/widgets/ParentalGate.h) first; once it is passed, the store's review page opens 0.2 s later
// (Utils::rateUsGP on Android, otherwise Utils openURL of reviewPageURL(); without a page nothing
// opens); the dialog stays open.
//
// Save-picture dialog: the frame, and inside it a preview of the composition (the caller's
// picture with the stamp "menu/share/3.png" at scale 1.5 near its bottom-right), scaled down; a
// save and a close button. Save writes the composition, unscaled, as "screenshot.jpg" through
// G::saveImageFile and copies it into the photo album, both on the file writer's thread; once they
// are done it shows the message box and closes the dialog 0.2 s after the box is dismissed. The
// phones say "Photo Saved!" / "Your image was saved to your Camera Roll!"; the desktop names the
// folder the picture went to (Utils::photosAlbumName, "Pictures/Tarvennet"). A failed write or
// album copy leaves the dialog open; the desktop says it failed, the phones show nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/nodes/RenderTexture.h"
#include "game/widgets/Popup.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace config_popup {

// Tags of the dialogs' parts (children of the backdrop unless said otherwise).
inline constexpr int kPanelTag = 1;
inline constexpr int kCloseTag = 2;  // rating: a child of the panel
inline constexpr int kRateTag = 3;   // a child of the panel
inline constexpr int kFrameTag = 4;
inline constexpr int kSaveTag = 5;
inline constexpr int kPreviewTag = 6;      // the scaled holder
inline constexpr int kCompositionTag = 7;  // a child of the preview
inline constexpr int kPictureTag = 8;      // a child of the composition
inline constexpr int kStampTag = 9;        // a child of the composition

// The rating dialog's root (the dim backdrop).
Layer::Ptr createRateUs(G::PopupClose close);

// The save-picture dialog's root. `picture` is a render texture of the canvas size, already drawn.
Layer::Ptr createSaveImage(engine::RenderTexture::Ptr picture, G::PopupClose close);

// The page the rating leads to, as the settings name it for the platform: on iOS the store's
// review page for the app of store id G::host.AppStoreID, on the desktop G::host.reviewPage (a web
// address); absent when they name none (an empty id or page). Android's page is the bridge's
// (Utils::rateUsGP).
std::optional<std::string> reviewPageURL();
// Whether the rating is offered (the menus leave their rate button out otherwise): on Android
// always, elsewhere when reviewPageURL() names a page.
bool isRatingOffered();

}  // namespace config_popup

}  // namespace game
