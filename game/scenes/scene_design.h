#pragma once
// The design studio: the player decorates a pillow on a blank cloth with coloured pens, one piece of
// material she drags into place and any number of colour fills, then saves it for the show.
//
// The root layer holds the board (z 1, touch priority 2), the design bench (z 10, priority 30), the
// device frame and the toolbar backdrop (z 2), the next, back and map buttons (z 20000, priority
// 100000) and the design menu bar (the kit's z and priority). The board, bottom to top: its backdrop,
// the cloth "design/bg/default.png", the cloth's shadow, the colour layer and the material layer
// (each inside a clipping node whose stencil is the cloth, so they show only on the cloth), the
// faint shadow (opacity 10), the paint layer with its canvas (the cloth's size, clipped only to the
// cloth's rectangle) and the cloth frame. The colour (priority 201) and material (200) layers are
// responders of the root, hit only where a fill or the material is: an empty layer never swallows
// a pen stroke. On entry the board is scaled about its centre so that the cloth, in the pillow's
// frame, takes the room the bench and the buttons leave, clear of the menu bar's and the forward
// button's corners (never larger than its own size); in landscape the bench's strip and row stand on one
// line at the bottom and the back, map and next buttons beside the cloth.
//
// Drawing modes: 0 none (at start), 1 pen, 2 material, 3 colour. A category of the bench sets the
// mode to 0 and decides which layers take touches (pens: the paint layer; materials: the material
// layer; colours: none); before any category is chosen all three do. Picking pen j sets mode 1 and
// tints the brush "design/fire.png" with pen j's colour; a material replaces the one lying there
// and stays where it is dropped; a colour fill goes in front of the earlier ones. The clear items
// empty the canvas, take the material off or remove every fill; the menu bar's reset (after the
// "Reset" alert) does all three.
//
// Painting (mode 1): a move stamps the brush floor(d) times along the way from the remembered point,
// d being the distance, each stamp turned by a random whole number of degrees (0-359) and scaled
// 0.2 + k / 40 (k from 0 to 5). The remembered point stays until the finger has travelled more than
// 1 point from it, so a slow stroke draws too.
//
// The next button composes the picture (cloth, fills, material and paint, each masked by the cloth,
// and the faint shadow on top), writes it into the next of three slots (saveToNextSlot) and goes to
// the show through the loading scene in "FULLAD" mode; the session's designToDress is set only when
// the slot was written. The back button goes to the dress-up the same way with designToDress false; the
// map button and the menu's forward lead to the map, the menu's home (after its confirmation) home.
//
// The root reports to the driver's state: the drawing mode, the pen, the material (0 for none) and
// the number of fills.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "game/benches/DesignBench.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

namespace scene_design {

inline constexpr const char* kModuleName = "scene_design";
inline constexpr const char* kMusic = "sfx/bgs/scene-2.mp3";
inline constexpr const char* kClothImage = "design/bg/default.png";
inline constexpr const char* kBrushImage = "design/fire.png";

// Tags: the root in its scene; the root's children; the board's children.
inline constexpr int kBoardTag = 10, kBenchTag = 11, kMenuTag = 12, kNextTag = 13, kBackTag = 14,
                     kMapTag = 15;
inline constexpr int kClothTag = 20, kColourClipTag = 21, kMaterialClipTag = 22, kPaintTag = 23;
// In the clipping nodes: the colour and the material layer. In the paint layer: the canvas.
inline constexpr int kColourLayerTag = 30, kMaterialLayerTag = 31, kCanvasTag = 32;

// The drawing modes.
enum Mode { modeNone = 0, modePen = 1, modeMaterial = 2, modeColour = 3 };

// Pen 1-12's colour (red, green, blue); white for any other number.
engine::Color3B penColour(int pen);

// A new scene holding the studio's root. The argument of the destination is ignored.
std::shared_ptr<engine::Scene> create();

// The studio's root: everything on the board and what the handlers share. Its parts are readable
// for the tests and the benchmark; the scene changes them only through the bench, the buttons, the
// menu bar and the touches.
class DesignLayer : public kit::Root<>, public kit::Reporting {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;

    int mode() const { return mode_; }
    int pen() const { return pen_; }
    int material() const { return material_; }
    const engine::Size& clothSize() const { return cloth_; }
    const Layer::Ptr& board() const { return board_; }
    const SpriteLayer::Ptr& colourLayer() const { return colourLayer_; }
    const SpriteLayer::Ptr& materialLayer() const { return materialLayer_; }
    const Layer::Ptr& paintLayer() const { return paintLayer_; }
    const engine::RenderTexture::Ptr& canvas() const { return canvas_; }
    // The brush as it drew the last stamp (its tint, turn and scale).
    const engine::Sprite::Ptr& brush() const { return brush_; }
    const DesignBench::Ptr& bench() const { return bench_; }
    const MenuLayer::Ptr& menu() const { return menu_; }

    // The picture the next button saves: the cloth's size, cloth, fills, material and paint each
    // masked by the cloth, the faint shadow over them.
    engine::Image compose();

  private:
    void buildBoard();
    void buildSurround(const engine::Sprite::Ptr& backdrop, const engine::Sprite::Ptr& shadow,
                       engine::Vec2 at);
    void buildPaintLayer(engine::Vec2 at);
    void buildButtons();
    void buildBenchAndMenu();

    // The bench's callbacks.
    void chooseCategory(int category);
    void pick(int category, int item);
    void clear(int category);

    void setTouches(bool paint, bool material, bool colour);
    void tintBrush();
    void removeMaterial();
    void removeFills();
    // A tool showing the image at the layer's centre, staying where it is dropped.
    ToolLayer::Ptr addTool(SpriteLayer& layer, const std::string& image, int z);

    // Painting, from the paint layer's own handlers (cloth coordinates).
    bool strokeBegan(engine::Vec2 at);
    void strokeMoved(engine::Vec2 at);

    // Saving.
    engine::Sprite::Ptr masked(const std::shared_ptr<engine::Texture>& image);
    std::shared_ptr<engine::Texture> renderAlone(SpriteLayer& layer, const std::string& key);
    void saveAndShow();

  protected:
    void enter() override;

  private:
    engine::Size cloth_;                  // the cloth's size: the size of every drawing surface
    std::function<void()> drawSurround_;  // until the scene enters
    Layer::Ptr board_;
    engine::Sprite::Ptr clothSprite_;
    SpriteLayer::Ptr colourLayer_, materialLayer_;
    Layer::Ptr paintLayer_;
    engine::RenderTexture::Ptr canvas_;
    engine::Sprite::Ptr brush_;
    DesignBench::Ptr bench_;
    MenuLayer::Ptr menu_;
    ButtonLayer::Ptr next_, back_, map_;

    int mode_ = modeNone;
    int pen_ = 1;
    int material_ = 0;       // the material lying on the cloth, 0 for none
    int maskCounter_ = 100;  // the masked images' keys count up from here
    std::array<bool, 3> voicePlayed_{};
    engine::Vec2 remembered_;
};

// The slot after the stored one: 1 after a value below 1 or above 3, then 2, 3, 1.
int nextSlot(int stored);

// Writes the picture as a PNG into the slot after "DESIGN_SAVE_INDEX" in the writable folder,
// atomically (an interrupted write leaves the slot's previous file whole) and on the writer's thread
// (engine::AtomicFileWriter), logging "--pre-aSaveIndex", "--next-aSaveIndex" and "---full" at once,
// and "save NAME Succeed!" or "save NAME Fail!" when the write is done. Only when the file was
// written are the index stored and flushed (after it, on the same thread) and the slot's cached
// texture dropped (a figure built later reads the new file); then `done` gets the slot. On failure
// the index stays as it was and `done` gets absent. `done` runs on the main loop.
void saveToNextSlot(engine::Image picture, std::function<void(std::optional<int> slot)> done = {});

}  // namespace scene_design

}  // namespace game
