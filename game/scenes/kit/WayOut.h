#pragma once
// The one way out of a scene, and the one confirmation before a way out or a reset.
//
// Destinations. Scenes never include each other: a scene leaves for a Destination, and start-up
// registers each destination's factory (the one late-bound table of the game). A factory takes an
// argument that only the boy dress-up uses (the partner chosen); the others ignore it.
//
// Leaving. leave() goes from the running scene to a destination once: the hand-over step runs at
// once (the flag the destination reads is set, then the hand-over operation: the values the next
// scene reads), then, after the delay (a delayed call of the scene's root, so it is dropped when
// the root goes first), the running scene is replaced through the loading scene with the given ad
// mode, or through a 0.2 s fade without it. While a leave of the root is pending or done, any other
// leave of it does nothing. Every scene change of the game goes through here, the menu bar's
// included (MenuBar.h).
//
// Confirming. confirm() asks; on "Yes", after a delay (a delayed call of the root, dropped when the
// root goes first), it acts; "Cancel" changes nothing. On the phones it asks with the native alert,
// "Yes" / "Cancel". On the desktop it asks with the game's own dialog, which a child answers without
// reading: on the dim backdrop the picture of what is asked (the house of the home button, the
// circular arrow of the reset), the question's text under it for grown-ups, and two big picture
// buttons, the tick ("Yes") and the cross ("Cancel"); it says its short line as it opens. A touch
// anywhere else is claimed and does nothing; closing the dialog otherwise (Escape) is "Cancel".
//
// Main thread only. reset() forgets the table and the pending leave.
#include <functional>

#include "game/base/Session.h"
#include "game/loadings/scene_loading.h"
#include "game/widgets/Layer.h"

namespace game {

namespace kit {

enum class Destination { home, map, spa, makeup, dress, show, characters, design, boyDress };

// The module name of the scene a destination builds ("scene_home", ..., "scene_dress_ladybro").
const char* moduleName(Destination destination);

using Factory = std::function<std::shared_ptr<engine::Scene>(int argument)>;
void registerDestination(Destination destination, Factory factory);
// A scene factory for the destination, its argument bound. Calling it without a registered factory
// throws a GameError.
scene_loading::SceneFactory factoryOf(Destination destination, int argument = 0);

enum class Way { loading, fade };

struct Leave {
    Destination to = Destination::map;
    int argument = 0;                          // handed to the destination's factory
    Way way = Way::loading;                    // through the loading scene, or a 0.2 s fade
    scene_loading::Mode mode = std::nullopt;   // the loading scene's ad mode
    double delay = 0;                          // seconds before the scene changes
    bool G::HandOverFlags::*flag = nullptr;    // set at once: the hand-over flag the destination reads
    std::function<void()> handOver = nullptr;  // run at once: what else the next scene reads
};
inline constexpr double kFadeTime = 0.2;

// Leaves the scene whose root this is (see the top of this file). False when a leave of this root
// was already asked for: nothing happens then.
bool leave(Layer& root, const Leave& how);
// Whether a leave of this root was asked for.
bool isLeaving(const Layer& root);

// A question: the native alert's title and message, and the dialog's picture and spoken line.
struct Question {
    const char* title;
    const char* message;
    const char* picture;
    const char* voice;
};
inline constexpr Question kResetQuestion{"Reset", "Are you sure you want to reset and start over?",
                                         "menu/confirm/reset.png", "sfx/common/confirm reset.mp3"};
inline constexpr Question kHomeQuestion{
    "", "Are you sure you want to return to the main menu? Your current progress will be lost.",
    "menu/confirm/home.png", "sfx/common/confirm home.mp3"};

// The dialog's art and tags (children of its dim backdrop).
namespace confirmation {
inline constexpr const char* kYesImage = "menu/confirm/yes.png";
inline constexpr const char* kNoImage = "menu/confirm/no.png";
inline constexpr const char* kBandImage = "menu/confirm/band.png";  // under the text
inline constexpr int kPictureTag = 1;
inline constexpr int kTextTag = 2;
inline constexpr int kYesTag = 3;
inline constexpr int kNoTag = 4;
}  // namespace confirmation

// Asks the question; on "Yes", `delay` seconds later (at once for 0), the action.
void confirm(Layer& root, const Question& question, double delay, std::function<void()> action);
// The game's own dialog now open, if any: answer it as its tick (yes) or its cross would. False
// when none is open.
bool answerOpenConfirmation(bool yes);
bool isConfirmationOpen();

// The way home of every scene that has one (the menu bar's home button, the map's): the home
// question, then 0.2 s after a "Yes" the root leaves for the home scene through the loading scene.
inline constexpr double kHomeAnswerDelay = 0.2;
void confirmHome(Layer& root);

// No destinations and no pending leave (kit::reset()).
void resetWays();

}  // namespace kit

}  // namespace game
