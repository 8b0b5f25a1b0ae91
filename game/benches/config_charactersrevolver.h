#pragma once
// The partner carousel: four boys on a horizontal circle seen from the front. The front boy is the
// biggest, lowest on the screen and drawn over the others; the back one the smallest and highest.
//
// A sideways drag turns the carousel (half its width turns it by one step of 90 degrees); a drag of
// 15 degrees or more from where the touch began fades out the plates that show. On release the
// carousel centres itself in 0.17 s on the boy nearest the front (on a tie the earlier boy of the
// list), shows his name plate and plays his voice line. A release on the front boy while his plate
// shows and he stands within 3 degrees of the front chooses him: the arrow sound, a dim of 0.2 s, a
// scale-up of 1.2 in 0.2 s, then onChosen with him (his tag is the partner number, 1 to 4). After a
// choice the carousel takes no more touches, and the centring that follows plays no voice line.
//
// The carousel is one touch responder that takes every touch on its rectangle; the boys are not
// responders, and only the front boy is hit-tested, on his image rectangle, except where another
// boy is drawn and he himself is not (a tap on the boy beside or behind him is not on him).
//
// Animations (the centring and revolve360's full turn) count frames at 60 a second: each start
// sets its frames and its step (points of drag per frame). The centring stops once the front boy is
// within 2 degrees of the front; the full turn runs all its frames. While an animation runs the
// carousel takes no touches; after each name plate change it takes none for 0.2 s, and the touch
// comes back then only when no animation runs and no choice was made.
//
// The per-frame tick is registered on entering the stage (once) and removed on leaving it, each with
// its log line. Timers and actions belong to the carousel and its boys.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/nodes/Sprite.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace config_charactersrevolver {

inline constexpr int kCount = 4;
inline constexpr float kStep = 360.0f / kCount;  // degrees between neighbours
inline constexpr float kFrontZ = 100, kBackZ = 10;
inline constexpr double kCentringTime = 0.17;
inline constexpr float kChoiceTolerance = 3;     // degrees from the front at which a tap chooses
inline constexpr float kNameHideThreshold = 15;  // degrees of drag after which plates fade out
inline constexpr float kStopWindow = 2;          // the centring stops this close to the front
inline constexpr double kFrameRate = 60;         // frames a second the animations count
inline constexpr double kNameFadeTime = 0.2;
inline constexpr double kConfirmTime = 0.2;  // the chosen boy's dim and scale-up
inline constexpr float kConfirmScale = 1.2f;
inline constexpr const char* kChoiceSound = "sfx/common/arrow.mp3";
inline constexpr const char* kHearts = "particles/heart.plist";
inline constexpr int kHeartsZ = 8;
inline constexpr int kHeartsTag = 8;
// The name plate in its boy, tag and drawing order; its centre stands this high in his image, at his
// feet.
inline constexpr int kNamePlateTag = 1;
inline constexpr float kNamePlateY = 8;

// The boys in list order: the list order is the initial order around the circle (0, 90, 180, 270
// degrees) and the tie-break order. Partner number k (the node tag) is entry k - 1.
struct Boy {
    const char* image;
    const char* namePlate;
    const char* voice;
};
inline constexpr std::array<Boy, kCount> kBoys = {{
    {"characters/2.png", "characters/2n.png", "sfx/characters/character1.mp3"},
    {"characters/3.png", "characters/3n.png", "sfx/characters/character2.mp3"},
    {"characters/4.png", "characters/4n.png", "sfx/characters/character3.mp3"},
    {"characters/5.png", "characters/5n.png", "sfx/characters/character4.mp3"},
}};

// An angle in [0, 360), also for negative ones.
float wrapAngle(float degrees);

// A boy's look at an angle: his centre in the carousel, his scale and his drawing order.
struct Look {
    engine::Vec2 position;
    float scale = 1;
    int z = 0;
};

// The circle on the running device class, for a carousel `width` wide (W).
struct Circle {
    float width = 0;   // W
    float spread = 0;  // x distance of a boy at the side from the centre
    float radius = 0;  // spread / sin(step)
    float frontScale = 1, backScale = 0.74f;
    float frontY = 0, backY = 0;

    static Circle forDevice(float width);
    float centreX() const { return width / 2; }
    // Half the width of drag turns the carousel by one step, and back.
    float dragToAngle(float dx) const;
    float angleToDrag(float degrees) const;
    // The front half (90 and 270 included) goes from the front values to the mid values with
    // |sin a|, the back half from the back values to the mid values.
    Look lookAt(float degrees) const;
};

// A boy on the carousel: his image, his tag the partner number, his angle and his name plate (a child
// drawn over him, hidden at start).
class CharacterFigure : public SpriteLayer {
  public:
    using Ptr = std::shared_ptr<CharacterFigure>;
    static Ptr create() { return engine::make<CharacterFigure>(); }

    float revolvingAngle = 0;  // degrees in [0, 360)
    bool nameShown = false;
    std::shared_ptr<engine::Sprite> namePlate;

    int partner() const { return getTag(); }
};

class CharactersRevolver : public SpriteLayer {
  public:
    using Ptr = std::shared_ptr<CharactersRevolver>;
    using ChosenHandler = std::function<void(CharacterFigure& figure)>;

    explicit CharactersRevolver(const Circle& circle);

    const Circle circle;
    ChosenHandler onChosen;
    std::array<CharacterFigure::Ptr, kCount> characters;  // in list order
    engine::Vec2 touchStartLocal, touchLastLocal;         // carousel coordinates
    bool doingAutoCenter = false;
    bool doing360AutoRevolving = false;
    double revolveAnimationDuration = 0;  // seconds
    float centerOffset = 0;               // the whole drag of the running animation, points, signed
    std::optional<double> framesToGo;     // frames left, fractional; absent between animations
    float swipePerFrame = 0;              // points of drag per frame
    bool noNameVoicePlayed = false;       // the next end of an animation plays no voice line
    bool chosen = false;                  // a boy was chosen: no more touches

    // The boy nearest the front and his distance from it, in degrees.
    struct Centred {
        CharacterFigure* figure = nullptr;
        float distance = 0;
    };
    Centred findCenteredCharacter() const;
    // Fades the boy's name plate in or out in 0.2 s; the carousel takes no touches for that time.
    void toggleName(CharacterFigure& figure, bool show);
    // One full turn in `duration` seconds.
    void revolve360(double duration);
    // One frame of the running animation.
    void tick();
    // Puts a boy where his angle says.
    void place(CharacterFigure& figure) const;

    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    // Register and remove the tick.
    void onEnter() override;
    void onExit() override;

  private:
    // Every boy turned by a drag of dx points; plates fade out once `totalDrag` reaches the threshold.
    void turn(float dx, float totalDrag);
    void startAnimation(double duration, float offset, bool fullTurn);
    void finishAnimation();
    // The release point (world) is on the front boy as the player sees him.
    bool onFrontBoy(CharacterFigure& front, float x, float y) const;
    void choose(CharacterFigure& figure);
};

// A new carousel `size` large (the canvas by default), the boys at their initial angles, the hearts at
// its centre behind them. It takes touches once it is made a responder; onChosen gets the chosen boy
// after his confirmation.
CharactersRevolver::Ptr createCharactersRevolver(CharactersRevolver::ChosenHandler onChosen,
                                                 std::optional<engine::Size> size = std::nullopt);

}  // namespace config_charactersrevolver

}  // namespace game
