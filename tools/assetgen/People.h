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

// Girl figure world.
namespace figure {
void toHead(cairo_t* cr);  // close-up coordinates from here on
void body(cairo_t* cr, const GirlLook& g);
void arms(cairo_t* cr, const GirlLook& g);
void ghost(cairo_t* cr);
void top(cairo_t* cr, int n, const std::string& piece);
void bottoms(cairo_t* cr, int n);
void dress(cairo_t* cr, int n, const std::string& piece);
void shoes(cairo_t* cr, int n);
void bag(cairo_t* cr, int n);
// The whole girl in her default outfit (home screen).
void wholeGirl(cairo_t* cr, int k);
}  // namespace figure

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

// The makeup colours by series ("lips", "lipsmulti", "lashes", "liner", "blush", "browcolor", "shadow").
Rgb makeupColor(const std::string& what, int n);

// Draw a world-space item into a box of an image (y-down image coordinates), fitting the world
// rectangle (wx, wy, ww, wh) (lower-left, size) into (bx, by, bw, bh).
void fitWorld(cairo_t* cr, double wx, double wy, double ww, double wh, double bx, double by, double bw,
              double bh);

}  // namespace assetgen
