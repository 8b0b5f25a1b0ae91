#pragma once
// The outfit state: what the player has made so far, carried from scene to scene. Scenes are built
// anew on every entry and keep nothing; they read and write these values directly.
//
//   G::characterId           the girl being played, 1-4 (start 2); girl() reads it
//   OutfitState::girlOutfit  the girl's outfit (GirlOutfit)
//   OutfitState::boyOutfit   the boy's outfit (BoyOutfit)
//   G::isShowGroom           whether the show puts the boy on stage
//   G::sceneId               the stage the show opens on: 1 first, 2 second, 0 third
//   OutfitState::madeUpHead  the made-up head: the makeup scene's face layer, retained
//   G::makeupLayer           the face layer the makeup scene's next-activity button recorded
//   G::saveImageName         the designed pillow's image file (full path), absent when none
//   G::designToDress         a design was saved and no scene has taken it over yet
//   G::isHomeInit            the home scene has not been entered yet
//
// Names: the records and the misspelt fields have plain names here; the driver's state report
// shows them under their interface names ("publicDatas", "publicMan", "headWare", "nackness",
// "glassess", "modle").
//
// Item numbers: a field holds an item when it is greater than 0; 0 and -1 both mean nothing of
// that kind is chosen. Only "DESIGN_SAVE_INDEX" in the key-value store and the three design files
// outlive the process.
//
// The routines shared by several scenes are below. The girl tables are indexed by G::characterId,
// the boy table by a boy model; a number outside 1-4 throws std::out_of_range before anything is
// changed (the engine hands it to the error handler).
//
// Main thread only. reset() puts every value back to its start value; resetCommon() calls it. A
// node still held at exit would outlive the engine: the end of a run (shutdownGame) resets first.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace game {

namespace G {

inline int characterId = 2;
inline bool isShowGroom = false;
inline int sceneId = 1;
inline std::shared_ptr<engine::Node> makeupLayer;
inline std::optional<std::string> saveImageName;
inline bool designToDress = false;
inline bool isHomeInit = true;
// Kept with the outfit state; no scene reads it.
inline int dressupItemsIndex = 0;

}  // namespace G

namespace OutfitState {

// The girl's outfit, fields in their declared order.
struct GirlOutfit {
    int dress = 0;     // the one-piece dress, 1-30
    int outCoat = 0;   // only the resets write it
    int headwear = 0;  // headwear, 1-12; readers test for a value other than 0
    int necklace = 0;  // only the resets write it
    int glasses = 0;   // only the resets write it
    int up = -1;       // the top, 1-30
    int down = 0;      // the bottoms, 1-30
    int handHold = 0;  // only the resets write it
    int handBag = 0;   // the bag, 1-12
    int shoes = 0;     // the shoes, 1-10
    int bracelet = 0;  // only the resets write it
    int earrings = 0;  // only the resets write it
    int hair = 0;      // the hairstyle, 1-36; 0 or less stands for the girl's default
    int eye = 0;       // the pupil (eye colour), 1-12

    bool operator==(const GirlOutfit&) const = default;
};

// The boy's outfit, fields in their declared order.
struct BoyOutfit {
    int model = -1;            // the boy chosen on the partner carousel, 1-4; -1 none yet
    int shirt = -1;            // 1-12
    int pants = 0;             // the trousers, 1-12
    int glasses = 0;           // only the resets write it
    int coat = 0;              // only the resets write it
    int watch = 0;             // only the resets write it
    int headwear = 0;          // 1-10; readers test for a value other than 0
    int shoes = 0;             // 1-10
    int bags = 0;              // 1-12; readers test for a value other than 0
    std::optional<int> dress;  // the one-piece suit, 1-12; absent until a reset or selection gives -1

    bool operator==(const BoyOutfit&) const = default;
};

inline GirlOutfit girlOutfit;
inline BoyOutfit boyOutfit;
// The made-up head. Holding it keeps it alive after its scene is gone.
inline std::shared_ptr<engine::Node> madeUpHead;
// Kept with the outfit state; no scene reads it.
inline int characterId = 2;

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

// The girl being played: G::characterId; when it is unset (0 or less), stores 1 and gives 1.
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

// Every value of this header back to its start value.
void reset();

}  // namespace OutfitState

}  // namespace game
