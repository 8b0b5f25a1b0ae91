#pragma once
// The play session: what the player has made so far and what one scene hands the next, carried from
// scene to scene in one process-wide record, G::session. Scenes are built anew on every entry and
// keep nothing; they read and write it directly (the routines they share: OutfitState.h).
//
//   characterId      the girl being played, 1-4 (start 2); OutfitState::girl() reads it
//   girlOutfit       the girl's outfit (GirlOutfit)
//   boyOutfit        the boy's outfit (BoyOutfit)
//   madeUpHead       the made-up head: the makeup scene's face layer, retained
//   sceneId          the stage the show opens on: 1 first, 2 second, 0 third
//   isShowGroom      whether the show puts the boy on stage
//   saveImageName    the designed pillow's image file (full path), absent when none
//   designToDress    a design was saved and no scene has taken it over yet
//   isHomeInit       the home scene has not been entered yet
//   handOver         the one-shot hand-over flags (HandOverFlags)
//   paletteColours   the colours last picked on the makeup palettes
//
// Names: the records and the misspelt fields have plain names here; the driver's state report
// shows them under their interface names ("publicDatas", "publicMan", "headWare", "nackness",
// "glassess", "modle").
//
// Item numbers: a field holds an item when it is greater than 0; 0 and -1 both mean nothing of
// that kind is chosen. Only "DESIGN_SAVE_INDEX" in the key-value store and the three design files
// outlive the process.
//
// Main thread only. A node still held at exit would outlive the engine: the end of a run
// (shutdownGame) resets the session first.
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace game {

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

}  // namespace OutfitState

namespace G {

// One-shot flags between scenes: one scene sets a flag on its way out and the next reads and
// clears it on entering; they decide whether a scene restarts its music.
//
//   mapFromOtherScene      an activity returns to the map: the map restarts the hub music (the home
//                          scene clears it)
//   spaFromMap, makeupFromMap, dressFromMap, characterSceneFromMap
//                          the map opened that scene
struct HandOverFlags {
    bool mapFromOtherScene = false;
    bool spaFromMap = false;
    bool makeupFromMap = false;
    bool dressFromMap = false;
    bool characterSceneFromMap = false;
};

// The number of the last colour picked on each makeup palette; 1 at start. Kept for the process,
// through new games.
struct PaletteColours {
    int eyeshadow = 1, eyeliner = 1, mascara = 1, blusher = 1;
};

struct Session {
    int characterId = 2;
    OutfitState::GirlOutfit girlOutfit;
    OutfitState::BoyOutfit boyOutfit;
    // Holding it keeps it alive after its scene is gone.
    std::shared_ptr<engine::Node> madeUpHead;
    int sceneId = 1;
    bool isShowGroom = false;
    std::optional<std::string> saveImageName;
    bool designToDress = false;
    bool isHomeInit = true;
    HandOverFlags handOver;
    PaletteColours paletteColours;
};
inline Session session;

}  // namespace G

}  // namespace game
