#include "game/scenes/scene_design.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/base/DeviceProfile.h"
#include "game/base/GameLog.h"
#include "game/base/OutfitState.h"
#include "game/base/Random.h"
#include "game/benches/DesignBench.h"
#include "game/benches/config_bench.h"
#include "game/benches/config_tools.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/config_menu.h"
#include "game/scenes/kit/MenuBar.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/SpriteLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

namespace scene_design {
namespace {

using engine::Vec2;

constexpr const char* kGreeting = "sfx/design/1 - Help me to design the unique pillow.mp3";
constexpr const char* kPensVoice = "sfx/design/2 - Which color do you like.mp3";
constexpr const char* kColoursVoice = "sfx/design/3 - So many different material to choose.mp3";
const std::vector<std::string> kPraise = {"sfx/design/5 - Cool!.mp3", "sfx/design/6 - Fantastic!.mp3",
                                          "sfx/design/7 - Wow~.mp3"};
constexpr const char* kShadowImage = "design/bg/shadow.png";
constexpr const char* kNextImage = "design/next.png";
constexpr const char* kBackImage = "design/back.png";
constexpr const char* kMapImage = "menu/map.png";
constexpr const char* kButtonSound = "sfx/common/share close.mp3";
constexpr const char* kMapSound = "sfx/common/menu-item-click.mp3";

constexpr kit::Entry kEntry{.module = kModuleName, .banner = kit::Banner::show, .music = {kMusic}};

constexpr int kButtonZ = 20000, kButtonPriority = 100000;
constexpr int kMenuPriority = 2000;
constexpr int kBenchZ = 10, kBenchPriority = 30;
constexpr int kBoardZ = 1, kBoardPriority = 2;
// The colour and material layers are registered with the root, not with the board, so these values
// compete with the bench's 30 and the board's 2.
constexpr int kColourPriority = 201, kMaterialPriority = 200;
// Used on the board and in the saved picture alike, so that both carry the same faint shading.
constexpr int kFaintShadowOpacity = 10;
// Between the material layer (z 11) and the faint shadow (z 54): what lies around the cloth.
constexpr int kSurroundZ = 12;
// The top of the bench's item row (its centre at 290, 200 high): the buttons stand above it.
constexpr float kRowTop = 390;

// Pen n is entry n - 1, so the order has to follow the bench's pen items, and the count has to
// match the limit of 12 in pick().
constexpr std::array<engine::Color3B, 12> kPens = {{{19, 20, 19},
                                                    {47, 255, 254},
                                                    {247, 255, 32},
                                                    {250, 25, 252},
                                                    {254, 175, 198},
                                                    {27, 252, 22},
                                                    {41, 29, 202},
                                                    {254, 153, 15},
                                                    {251, 14, 26},
                                                    {34, 149, 249},
                                                    {255, 255, 255},
                                                    {136, 12, 244}}};

// Where things are on the running device class: the device name of the board's art
// ("design/bg/<device>.png", "<device>_z.png"), the device frame, the cloth's lower-left corner on
// the board, the board's scale about its centre and its move up on entering, and how much lower the
// bench and its toolbar stand than above a banner (they are drawn to reach down behind one): the
// banner's height less the band the kit keeps free for it.
struct Places {
    const char* device;
    const char* frame;
    Vec2 cloth;
    float boardScale, boardShift;
    float benchDrop = AdsPopupManager::bannerHeight() - kit::bannerBand();
};

Places places() {
    return G::byDeviceClass(Places{"i4", "design/iPhone.png", {78, 476}, 1.0f, 20.0f},
                            Places{"i5", "design/iPhone.png", {78, 572}, 1.1f, -20.0f},
                            Places{"ip", "design/iPad.png", {150, 522}, 1.0f, 0.0f});
}

// The sprite by its lower-left corner.
engine::Sprite::Ptr cornered(engine::Sprite::Ptr sprite, Vec2 place) {
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(place);
    return sprite;
}

// The pattern must hold exactly one int conversion; the result is cut at 63 characters.
// "design/colour/%d.png" with 3 gives "design/colour/3.png".
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// The keys are used again by later saves, so the old entry goes first; otherwise the key could
// still stand for the earlier picture.
std::shared_ptr<engine::Texture> cached(const std::string& key, engine::Image image) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    cache.remove(key);
    return cache.addImage(key, std::move(image));
}

}  // namespace

void DesignLayer::build() {
    buildBoard();
    buildButtons();
    buildBenchAndMenu();
}

void DesignLayer::buildBoard() {
    board_ = Layer::create();
    board_->touchThroughTransparent = true;
    addChild(board_, kBoardZ, kBoardTag);
    addToTouchResponders(board_, kBoardPriority);

    const Places p = places();
    const Vec2 at = p.cloth;
    auto backdrop =
        cornered(engine::Sprite::createOrPlaceholder(std::string("design/bg/") + p.device + ".png"), {0, 0});
    board_->addChild(backdrop, 1);
    clothSprite_ = cornered(engine::Sprite::createOrPlaceholder(kClothImage), at);
    cloth_ = clothSprite_->getContentSize();
    board_->addChild(clothSprite_, 2, kClothTag);
    auto shadow = cornered(engine::Sprite::createOrPlaceholder(kShadowImage), at);
    board_->addChild(shadow, 5);

    // The colour layer and the material layer, each clipped to the cloth's rectangle; the surround
    // above them hides what lies outside the cloth's outline. (A stencil of the cloth's own pixels
    // would cut the outline itself, but it costs a full pass over the cloth per damaged tile: a
    // pen stroke would take a fifth of a second a frame.)
    auto clipped = [&](int z, int clipTag, int layerTag, int priority) {
        auto stencil = cornered(engine::Sprite::createWithTexture(clothSprite_->getTexture()), at);
        auto clip = engine::ClippingNode::create(stencil);
        board_->addChild(clip, z, clipTag);
        SpriteLayer::Ptr layer = SpriteLayer::create(cloth_.width, cloth_.height);
        layer->setPosition(at + Vec2{cloth_.width / 2, cloth_.height / 2});
        // Hit only where a fill or the material is.
        layer->touchThroughTransparent = true;
        clip->addChild(layer, layerTag == kMaterialLayerTag ? 100 : 1, layerTag);
        addToTouchResponders(layer, priority);
        return layer;
    };
    colourLayer_ = clipped(9, kColourClipTag, kColourLayerTag, kColourPriority);
    materialLayer_ = clipped(11, kMaterialClipTag, kMaterialLayerTag, kMaterialPriority);
    buildSurround(backdrop, shadow, at);

    auto faint = cornered(engine::Sprite::createOrPlaceholder(kShadowImage), at);
    faint->setOpacity(kFaintShadowOpacity);
    board_->addChild(faint, 54);
    buildPaintLayer(at);
    board_->addChild(
        cornered(engine::Sprite::createOrPlaceholder(std::string("design/bg/") + p.device + "_z.png"),
                 {0, 0}),
        150);

    brush_ = engine::Sprite::createOrPlaceholder(kBrushImage);
    tintBrush();
}

// The surround: the cloth's rectangle as the backdrop, the cloth and its shadow draw it, with the
// cloth itself cut out (its edge faded by its alpha); a little larger than the clip, so that the
// clip's edge pixels lie under its opaque part.
void DesignLayer::buildSurround(const engine::Sprite::Ptr& backdrop, const engine::Sprite::Ptr& shadow,
                                Vec2 at) {
    const float rim = 2;
    // It is drawn on entering: the build reads no pixels, so that the loading scene can decode them
    // on its workers meanwhile.
    auto surround = engine::RenderTexture::create(int(cloth_.width + 2 * rim), int(cloth_.height + 2 * rim));
    drawSurround_ = [this, surround, backdrop, shadow, at, rim] {
        auto cut = cornered(engine::Sprite::createWithTexture(clothSprite_->getTexture()), {rim, rim});
        cut->setBlendFunc(engine::BlendFunc::erase());
        surround->begin();
        for (const engine::Sprite::Ptr& piece : {backdrop, clothSprite_, shadow}) {
            const Vec2 was = piece->getPosition();
            piece->setPosition(was - at + Vec2{rim, rim});
            surround->drawNode(*piece);
            piece->setPosition(was);
        }
        surround->drawNode(*cut);
        surround->end();
    };
    surround->setPosition(at + Vec2{cloth_.width / 2, cloth_.height / 2});
    board_->addChild(surround, kSurroundZ);
}

// The paint layer: the canvas exactly over the cloth, and its own touch handlers.
void DesignLayer::buildPaintLayer(Vec2 at) {
    paintLayer_ = Layer::create();
    paintLayer_->setContentSize(cloth_);
    paintLayer_->setPosition(at);
    board_->addChild(paintLayer_, 80, kPaintTag);
    board_->addToTouchResponders(paintLayer_);
    canvas_ = engine::RenderTexture::create(int(cloth_.width), int(cloth_.height));
    canvas_->setPosition(cloth_.width / 2, cloth_.height / 2);
    paintLayer_->addChild(canvas_, 0, kCanvasTag);
    auto local = [this](float x, float y) { return paintLayer_->convertToNodeSpace({x, y}); };
    paintLayer_->touchBeganHandler = [this, local](Layer&, float x, float y) -> std::optional<bool> {
        return strokeBegan(local(x, y));
    };
    paintLayer_->touchMovedHandler = [this, local](Layer&, float x, float y) { strokeMoved(local(x, y)); };
    paintLayer_->touchEndedHandler = [this, local](Layer&, float x, float y) { remembered_ = local(x, y); };
}

void DesignLayer::buildButtons() {
    // The buttons stand between the bench's item row and the cloth as it is shown after entry.
    const Places p = places();
    const float middle = board_->getContentSize().height / 2;
    const float clothBottom = middle + (p.cloth.y - middle) * p.boardScale + p.boardShift;
    const float y = (kRowTop - p.benchDrop + clothBottom) / 2;
    const float margin = 10;

    auto button = [&](const char* image, int tag) {
        ButtonLayer::Ptr b = ButtonLayer::create(std::string(image));
        addChild(b, kButtonZ, tag);
        addToTouchResponders(b, kButtonPriority);
        return b;
    };
    next_ = button(kNextImage, kNextTag);
    next_->touchSound = kButtonSound;
    next_->setPosition(G::device.canvasSize.width - margin - next_->getContentSize().width / 2, y);
    next_->clickHandler = [this](ButtonLayer&) { saveAndShow(); };

    back_ = button(kBackImage, kBackTag);
    back_->touchSound = kButtonSound;
    back_->setPosition(margin + back_->getContentSize().width / 2, y);
    back_->clickHandler = [this](ButtonLayer&) {
        kit::leave(*this, {.to = kit::Destination::dress, .mode = scene_loading::FULLAD, .handOver = [] {
                               G::session.designToDress = false;
                           }});
    };

    map_ = button(kMapImage, kMapTag);
    map_->touchSound = kMapSound;
    map_->setPosition(
        back_->getPositionX() + back_->getContentSize().width / 2 + margin + map_->getContentSize().width / 2,
        y);
    map_->clickHandler = [this](ButtonLayer&) { kit::leave(*this, {.to = kit::Destination::map}); };

    auto frame = engine::Sprite::createOrPlaceholder(p.frame);
    frame->setPosition(G::device.canvasSize.width / 2, G::device.canvasSize.height / 2);
    addChild(frame, 2);
    auto toolbar = engine::Sprite::createOrPlaceholder("design/bg.png");
    toolbar->setAnchorPoint({0, 0});
    toolbar->setPosition(0, -p.benchDrop);
    addChild(toolbar, 2);
}

void DesignLayer::buildBenchAndMenu() {
    bench_ = config_bench::createDesignBench();
    bench_->setPosition(0, -places().benchDrop);
    addChild(bench_, kBenchZ, kBenchTag);
    addToTouchResponders(bench_, kBenchPriority);
    bench_->itemCallBack = [this](int category) { chooseCategory(category); };
    bench_->subItemCallBack = [this](int category, int position) { pick(category, position - 1); };
    bench_->itemsClearHandler = [this](int category, int) { clear(category); };

    // No screenshot layer: the studio's menu has no camera, and the root would hold itself.
    menu_ = kit::addMenuBar(
        *this, config_menu::createDesignMenu(),
        {.forward = {.to = kit::Destination::map, .flag = &G::HandOverFlags::mapFromOtherScene},
         .reset =
             [this] {
                 G::log("clean all design");
                 canvas_->clear({0, 0, 0, 0});
                 removeMaterial();
                 removeFills();
             },
         .tag = kMenuTag,
         .priority = kMenuPriority});
}

void DesignLayer::enter() {
    if (drawSurround_) std::exchange(drawSurround_, nullptr)();
    // The next and back buttons pulse for as long as the scene lives.
    for (const ButtonLayer::Ptr& b : {next_, back_})
        b->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.5, 1.2f), engine::ScaleTo::create(0.5, 1.0f))));
    engine::AudioEngine::shared().playEffect(kGreeting, false);
    // The board.
    const Places p = places();
    board_->setScale(p.boardScale);
    board_->setPosition(board_->getPosition() + Vec2{0, p.boardShift});
}

// --- the bench ---

void DesignLayer::chooseCategory(int category) {
    // Opening a category ends the previous mode. Until a pen is picked strokeBegan() refuses
    // touches, even though category 1 already turns the paint layer on.
    mode_ = modeNone;
    switch (category) {
        case 1:
            setTouches(true, false, false);
            // Opening the pens goes back to the first colour, whichever was used last. The voice
            // line plays at the first opening only; voicePlayed_ is indexed by category - 1.
            pen_ = 1;
            tintBrush();
            if (!voicePlayed_[0]) engine::AudioEngine::shared().playEffect(kPensVoice, false);
            voicePlayed_[0] = true;
            break;
        case 2:
            // With the material layer on, a material placed earlier can be dragged again without
            // picking a new one.
            setTouches(false, true, false);
            break;
        case 3:
            setTouches(false, false, false);
            if (!voicePlayed_[2]) engine::AudioEngine::shared().playEffect(kColoursVoice, false);
            voicePlayed_[2] = true;
            break;
        default:
            break;
    }
}

// Items outside 1 to 12 change nothing and play no sound. Materials and colours earn a word of
// praise at each pick, pens do not.
void DesignLayer::pick(int category, int item) {
    if (item < 1 || item > 12) return;
    if (category == 2 || category == 3) config_tools::playSoundInArray(kPraise);
    switch (category) {
        case 1:
            mode_ = modePen;
            paintLayer_->isTouchEnabled = true;
            pen_ = item;
            tintBrush();
            break;
        case 2:
            mode_ = modeMaterial;
            // The cloth carries one material at a time. Removing the old one sets material_ to 0,
            // so the new number has to be stored afterwards.
            removeMaterial();
            addTool(*materialLayer_, numbered("design/material/%d.png", item), 100);
            material_ = item;
            break;
        case 3:
            mode_ = modeColour;
            // Fills add up instead of replacing each other: picking the same colour twice leaves
            // two of them, and both count in sceneState().
            addTool(*colourLayer_, numbered("design/colour/%d.png", item), 1);
            break;
        default:
            break;
    }
}

// Only the content goes; the mode stays, so after the strokes are cleared the current pen still
// draws.
void DesignLayer::clear(int category) {
    if (category == 1) canvas_->clear({0, 0, 0, 0});
    if (category == 2) removeMaterial();
    if (category == 3) removeFills();
}

// The three layers overlap on the cloth, so the callers here turn on one at most.
void DesignLayer::setTouches(bool paint, bool material, bool colour) {
    paintLayer_->isTouchEnabled = paint;
    materialLayer_->isTouchEnabled = material;
    colourLayer_->isTouchEnabled = colour;
}

void DesignLayer::tintBrush() {
    brush_->setColor(penColour(pen_));
}

// The tool is entered both as a child, to be drawn, and as a responder, to be dragged. Whoever
// removes it has to take it out of both lists, as removeMaterial() and removeFills() do.
ToolLayer::Ptr DesignLayer::addTool(SpriteLayer& layer, const std::string& image, int z) {
    ToolLayer::Ptr tool = ToolLayer::create(image);
    tool->restoreOnTouchEnded = false;  // stays where it is dropped
    tool->setPosition(cloth_.width / 2, cloth_.height / 2);
    layer.addChild(tool, z);
    layer.addToTouchResponders(tool);
    return tool;
}

void DesignLayer::removeMaterial() {
    // Clearing the children alone would leave the old tool listed as a responder, where it could
    // still take touches unseen.
    materialLayer_->removeAllTouchResponders();
    materialLayer_->removeAllChildren();
    material_ = 0;
}

void DesignLayer::removeFills() {
    colourLayer_->removeAllTouchResponders();
    colourLayer_->removeAllChildren();
}

// --- painting ---

bool DesignLayer::strokeBegan(Vec2 at) {
    if (mode_ != modePen) return false;
    remembered_ = at;
    return true;
}

void DesignLayer::strokeMoved(Vec2 at) {
    if (mode_ != modePen) return;
    const Vec2 back = remembered_ - at;
    const float d = std::hypot(back.x, back.y);
    // A finger that has not yet travelled more than a point keeps the remembered point.
    if (d <= 1) return;
    const int stamps = int(std::floor(d));
    // The canvas is opened once around the whole loop, so a long move costs one switch of render
    // target and not one per stamp.
    canvas_->begin();
    for (int i = 0; i < stamps; ++i) {
        brush_->setPosition(at + back * (float(i) / d));
        // Turning and resizing the stamps at random keeps the repeated brush picture from showing
        // as a pattern. The size starts at 0.2, and an index of 5 gives 0.2 + 5 / 40 = 0.325.
        brush_->setRotation(float(G::randomIndex(360)));
        brush_->setScale(0.2f + float(G::randomIndex(6)) / 40);
        canvas_->drawNode(*brush_);
    }
    canvas_->end();
    // Updated only after stamping, so slow moves add up: two moves of 0.6 in one direction make
    // 1.2 and leave one stamp at the second.
    remembered_ = at;
}

// --- saving ---

engine::Sprite::Ptr DesignLayer::masked(const std::shared_ptr<engine::Texture>& image) {
    const Vec2 centre{cloth_.width / 2, cloth_.height / 2};
    auto target = engine::RenderTexture::create(int(cloth_.width), int(cloth_.height));
    auto cloth = engine::Sprite::createWithTexture(clothSprite_->getTexture());
    cloth->setPosition(centre);
    cloth->setBlendFunc(engine::BlendFunc::replace());
    auto picture = engine::Sprite::createWithTexture(image);
    picture->setPosition(centre);
    picture->setBlendFunc(engine::BlendFunc::keepUnderOpaque());
    target->begin();
    target->drawNode(*cloth);
    target->drawNode(*picture);
    target->end();
    // compose() holds four of these results at once, so each needs a key of its own; under a
    // shared key cached() would drop the one before.
    return engine::Sprite::createWithTexture(
        cached(numbered("tempImage-%d.png", ++maskCounter_), target->newImage()));
}

// Draws a layer without the clip and the board around it. The layer is moved so that its centre
// meets the target's, for a 400 by 300 layer to (200, 150), and is put back afterwards because it
// is still on show. Parts that hang over the edge are cut off by the target.
std::shared_ptr<engine::Texture> DesignLayer::renderAlone(SpriteLayer& layer, const std::string& key) {
    const Vec2 was = layer.getPosition();
    const engine::Size size = layer.getContentSize();
    auto target = engine::RenderTexture::create(int(size.width), int(size.height));
    layer.setPosition(size.width / 2, size.height / 2);
    target->begin();
    target->drawNode(layer);
    target->end();
    layer.setPosition(was);
    return cached(key, target->newImage());
}

engine::Image DesignLayer::compose() {
    engine::Sprite::Ptr cloth = masked(clothSprite_->getTexture());
    // The canvas already has the cloth's size and origin, so its image is used directly, without
    // renderAlone().
    engine::Sprite::Ptr paint = masked(cached("image-temp2.png", canvas_->newImage()));
    engine::Sprite::Ptr material = masked(renderAlone(*materialLayer_, "image-temp3.png"));
    engine::Sprite::Ptr colours = masked(renderAlone(*colourLayer_, "image-temp4.png"));
    auto shadow = engine::Sprite::createOrPlaceholder(kShadowImage);
    shadow->setOpacity(kFaintShadowOpacity);

    auto target = engine::RenderTexture::create(int(cloth_.width), int(cloth_.height));
    target->begin();
    // Listed from bottom to top; fills, material and strokes keep their order from the board. The
    // faint shadow comes last here and so tints the strokes too.
    for (const engine::Sprite::Ptr& s : {cloth, colours, material, paint, shadow}) {
        s->setPosition(cloth_.width / 2, cloth_.height / 2);
        target->drawNode(*s);
    }
    target->end();
    return target->newImage();
}

void DesignLayer::saveAndShow() {
    // Once on the way out, nothing more is saved.
    if (kit::isLeaving(*this)) return;
    G::log("save images to files");
    // The show takes the design over once it is saved (long before the loading scene ends).
    saveToNextSlot(compose(), [](std::optional<int> slot) {
        if (slot) G::session.designToDress = true;
    });
    kit::leave(*this, {.to = kit::Destination::show, .mode = scene_loading::FULLAD});
}

nlohmann::ordered_json DesignLayer::sceneState() const {
    return {{"drawingMode", mode_},
            {"pen", pen_},
            {"material", material_},
            {"fills", colourLayer_->getChildrenCount()}};
}

// Pens count from 1, so pen 1 reads entry 0. A number outside the table gives white, which leaves
// the brush picture untinted.
engine::Color3B penColour(int pen) {
    if (pen < 1 || pen > int(kPens.size())) return engine::Color3B::white();
    return kPens[size_t(pen - 1)];
}

// Goes round three slots: 1 gives 2, 2 gives 3, and 3 gives 1 again. A missing index, read as 0,
// or a damaged one such as 7 also starts at 1.
int nextSlot(int stored) {
    return stored < 1 || stored > 2 ? 1 : stored + 1;
}

void saveToNextSlot(engine::Image picture, std::function<void(std::optional<int> slot)> done) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    const int stored = store.getInt(OutfitState::DESIGN_SAVE_INDEX, 0);
    G::log("--pre-aSaveIndex:%d", stored);
    const int slot = nextSlot(stored);
    G::log("--next-aSaveIndex:%d", slot);
    const std::string name = OutfitState::designSlotFileName(slot);
    const std::string path = engine::FileUtils::shared().writablePath() + name;
    G::log("---full:%s", path.c_str());
    // The file first, encoded and written off the main loop: the index never names a slot whose new
    // picture is not on disk.
    engine::AtomicFileWriter::shared().queue(
        path,
        [picture = std::make_shared<const engine::Image>(std::move(picture)), path] {
            return engine::saveImage(*picture, path, engine::ImageFormat::Png);
        },
        [slot, name, path, done = std::move(done)](bool ok) {
            if (!ok) {
                G::log("save %s Fail!", name.c_str());
                if (done) done(std::nullopt);
                return;
            }
            G::log("save %s Succeed!", name.c_str());
            engine::KeyValueStore& store = engine::KeyValueStore::shared();
            store.setInt(OutfitState::DESIGN_SAVE_INDEX, slot);
            store.flushInBackground();
            engine::TextureCache::shared().remove(path);
            if (done) done(slot);
        });
}

std::shared_ptr<engine::Scene> create() {
    return kit::create<DesignLayer>(kEntry);
}

}  // namespace scene_design

}  // namespace game
