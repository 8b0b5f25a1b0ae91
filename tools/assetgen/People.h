// The four girls and four boys, drawn in the game's own lower-left (y-up) coordinates.
//
// Three worlds:
//  - the close-up girl of the spa and makeup scenes (the model layer and the face layer share it);
//  - the girl figure of the dress-up and the show: her head is the close-up head scaled by 0.425 with
//    its lower-left at (215, 498), which is where the made-up head is attached;
//  - the boy figure.
// Every part image is a window onto its world, so that each part lands where the game puts it.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Style.h"

namespace assetgen {

struct GirlLook {
    const char* name;
    Rgb skin, hair, eyes, lips, accent;
    int hairStyle;  // default hairstyle number
};
struct BoyLook {
    const char* name;
    Rgb skin, hair, eyes, accent;
};
const GirlLook& girl(int k);  // k = 1..4 (out of range folds in)
const BoyLook& boy(int k);

// Close-up world: head centre x 388, eyes at (290, 540) and (486, 540).
namespace closeup {
inline constexpr double kCx = 388, kEyeY = 540, kEyeL = 290, kEyeR = 486;
void headSkin(cairo_t* cr, const GirlLook& g, bool outline = true);
void torso(cairo_t* cr, const GirlLook& g);
void whites(cairo_t* cr);
void iris(cairo_t* cr, const Rgb& color, int pattern = -1);
void eyeLine(cairo_t* cr);
void brows(cairo_t* cr, const Rgb& color, int pattern = -1);
void mouth(cairo_t* cr, const Rgb& color, int style = 0);  // 0 single colour, 1 two-tone, 2 glitter
void hair(cairo_t* cr, int n);
void headwear(cairo_t* cr, int n);
Rgb hairColor(int n);
}  // namespace closeup

// Girl figure world. Her pose: the left arm (the picture's left) bent at the elbow, its hand held out
// to hold her bag (the body draws it, under the bag, which leaves a hole for it); the right arm down
// to the hand that holds the pillow (the arm part); the heels together and the toes turned out, the
// shoes standing on the soles at kShoeSole.
namespace figure {
struct Point {
    double x, y;
};
inline constexpr Point kShoulderL{344, 586}, kElbowL{322, 528}, kWristL{294, 539};
inline constexpr Point kShoulderR{416, 586}, kElbowR{438, 522}, kWristR{446, 476}, kHandR{446, 462};
inline constexpr Point kHandL{284, 542};
inline constexpr double kHandRadius = 9.5;
inline constexpr double kHipY = 436;  // the legs run straight from the hips to the ankles
inline constexpr Point kHipL{360, kHipY}, kHipR{400, kHipY}, kAnkleL{380, 190}, kAnkleR{404, 190};
inline constexpr double kShoeSole = 170, kHeelL = 391, kHeelR = 393, kShoeLength = 31;

void toHead(cairo_t* cr);  // close-up coordinates from here on
void body(cairo_t* cr, const GirlLook& g);
void arms(cairo_t* cr, const GirlLook& g);
void ghost(cairo_t* cr);
// Tops in ten cuts, bottoms and dresses in eight; a bag held in her hand leaves the hand uncovered.
void top(cairo_t* cr, int n, const std::string& piece);
void bottoms(cairo_t* cr, int n);
void dress(cairo_t* cr, int n, const std::string& piece);
void shoes(cairo_t* cr, int n);
void bag(cairo_t* cr, int n, bool held = false);
// The whole girl in her default outfit (home screen).
void wholeGirl(cairo_t* cr, int k);
}  // namespace figure

// A little bow with two loops and tails, centred at (x, y), s wide on each side.
void smallBow(cairo_t* cr, double x, double y, double s, const Rgb& c, const Rgb& ink);

// A shoe side on, in one of twelve styles: the heel's sole at (heelX, soleY), the toe towards dir (+1
// right, -1 left), `length` long and at most maxH tall. The girls and the boys wear the same styles.
void shoe(cairo_t* cr, int style, const Rgb& c, double heelX, double soleY, double dir, double length,
          double maxH);

// A garment's second piece drawn outside its front piece: what is drawn after beginOutside is
// cleared where `front` draws (filled, and stroked lineWidth wide), so the two look the same whichever
// of them the figure draws in front.
void beginOutside(cairo_t* cr);
void endOutside(cairo_t* cr, const PathFn& front, double lineWidth);

// Boy figure world.
namespace boyfig {
void body(cairo_t* cr, const BoyLook& b);
void head(cairo_t* cr, const BoyLook& b);
void shadow(cairo_t* cr);
// A held bag hangs from his hand (the figure's), else it stands where the icon frames it.
void shirt(cairo_t* cr, int n);
void pants(cairo_t* cr, int n);
void suit(cairo_t* cr, int n);
void shoes(cairo_t* cr, int n);
void headwear(cairo_t* cr, int n);
void bag(cairo_t* cr, int n, bool held = false);
void wholeBoy(cairo_t* cr, int k);
}  // namespace boyfig

// A garment's picture for the lists and the wardrobe tiles ("top", "bottoms", "dress", "shoes",
// "headwear", "bag"; the boy's "shirt", "pants", "suit", "shoes", "headwear", "bag") fitted into the box
// (x, y, w, h) of an image, and its colour.
void garmentPicture(cairo_t* cr, const std::string& what, int n, bool boy, double x, double y, double w,
                    double h);
Rgb garmentColor(const std::string& what, int n, bool boy);

// The makeup colours by series ("lips", "lipsmulti", "lashes", "liner", "blush", "browcolor", "shadow").
Rgb makeupColor(const std::string& what, int n);

// Every part drawer draws in its world; the window comes from the asset's at= option.
void inWorld(cairo_t* cr, const Asset& a);

// Draw a world-space item into a box of an image (y-down image coordinates), fitting the world
// rectangle (wx, wy, ww, wh) (lower-left, size) into (bx, by, bw, bh).
void fitWorld(cairo_t* cr, double wx, double wy, double ww, double wh, double bx, double by, double bw,
              double bh);

}  // namespace assetgen
