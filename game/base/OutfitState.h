#pragma once
// The outfit state's routines: what several scenes do with the play session's outfits and design
// (G::session, Session.h), over two constant tables. The girl tables are indexed by the session's
// characterId, the boy table by a boy model; a number outside 1-4 throws std::out_of_range before anything is
// changed (the engine hands it to the error handler).
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/base/Session.h"

namespace game {

namespace OutfitState {

// --- the per-character tables ---

struct GirlDefaults {
    int hair;  // the default hairstyle
    int up;
    int down;
    int dress;
    int shoes;
};
// Girls 1-4: hair 3/8/11/28; 1 and 2 in dress 12/23, 3 and 4 in top 22/5 with bottoms 9/11.
const GirlDefaults& girlDefaults(int girl);
int defaultHairstyle(int girl);

struct BoyDefaults {
    int shirt;
    int pants;
    int shoes;
};
const BoyDefaults& boyDefaultsOf(int model);

// The girl being played: the session's characterId; when it is unset (0 or less), stores 1 and gives 1.
int girl();

// --- the routines ---

// Entering the dress-up and the show. When up, down and dress are all 0 or less, each gets the
// girl's default; then, independently, shoes 0 or less gets her default shoes.
void defaultFill();

// The dress-up's reset: dress, up, down and shoes become the girl's defaults; headwear, necklace,
// glasses, handHold, handBag and earrings 0. hair, eye, outCoat and bracelet stay.
void defaultOutfit();

// shirt, pants and shoes become the boy's defaults; glasses, coat, watch, headwear and bags 0;
// dress -1. model stays.
void boyDefaults(int model);

// Entering the boy dress-up: a boy other than boyOutfit.model becomes the boy, in his defaults;
// the same boy again keeps his outfit.
void boySelection(int model);

// Creating the show: with no boy chosen yet (model -1), boy 1 in his defaults.
void showBoyFallback();

// Leaving the home scene, for the girl just chosen: isShowGroom false; girlOutfit all 0 but hair
// (her default) and up (-1); boyOutfit model, shirt, pants and dress -1, the rest 0; the made-up
// head released; saveImageName absent. sceneId, designToDress and the saved designs stay.
void newGameReset();

// The key-value store's key naming the save slot (1-3) written last; absent reads 0.
inline constexpr const char* DESIGN_SAVE_INDEX = "DESIGN_SAVE_INDEX";
// "bqa460_design_dress001.png" for slot 1, ...002, ...003.
std::string designSlotFileName(int slot);

// Entering the show and the dress-up. Only when designToDress is set: clears it, takes the slot
// of DESIGN_SAVE_INDEX (1-3, anything else 1) and, when its file exists in the writable folder
// (engine::FileUtils::exists), makes it saveImageName and gives its path, for the girl figure to show as
// the pillow. Otherwise gives absent and the pillow stays as it was.
std::optional<std::string> designTakeOver();

// Leaving the makeup scene: the head held before is released and faceLayer becomes the made-up
// head (handing over the head already held keeps it).
void headHandOver(std::shared_ptr<engine::Node> faceLayer);

// --- reports ---

// The records as JSON objects, fields in declared order with their names; an absent suit is null.
nlohmann::ordered_json toJson(const GirlOutfit& outfit);
nlohmann::ordered_json toJson(const BoyOutfit& outfit);

// What the script driver's state report shows of the outfit state, in this order: characterId,
// girlOutfit, boyOutfit, sceneId, isShowGroom, saveImageName (null when absent), designToDress.
nlohmann::ordered_json report();

}  // namespace OutfitState

}  // namespace game
