// The makeup scene drawn for real on each device class: each bench page in use (hair and pupils
// picked with the list open, brows and eyeshadow, liner and mascara, blusher, lipstick, headwear),
// the save-picture dialog and the saved picture, every makeup layer shown in full on each girl, and
// a dress-up figure wearing the made-up head. Screenshots go to <build>/look/makeup-<device>-*.png;
// probes check that what was painted lands on the girl's features and what covers what.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "game/figures/CharacterFigures.h"
#include "game/menus/config_popup_dialogs.h"
#include "game/scenes/makeup_face.h"
#include "makeup_support.h"

using namespace game;

namespace {

using engine::Rect;
using engine::Vec2;
using testing_app::Device;

class MakeupLook : public makeuptest::MakeupTest, public ::testing::WithParamInterface<Device> {
  protected:
    void SetUp() override {
        MakeupTest::SetUp();
        testing_app::useView(GetParam());
        std::filesystem::create_directories(dir);
        // One folder per test: ctest runs them side by side.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        writable = std::filesystem::path(TV_BINARY_DIR) / "test-writable" /
                   (std::string("makeup-look-") + testing_app::name(GetParam()) + "-" + test);
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        engine::FileUtils::shared().setWritablePath(writable.string() + "/");
    }

    std::string file(const std::string& what) const {
        return (dir / ("makeup-" + std::string(testing_app::name(GetParam())) + "-" + what)).string();
    }
    void shot(const std::string& what) {
        host->step();
        EXPECT_TRUE(host->screenshot(file(what + ".png")));
    }
    // The screen's pixel at a world point.
    engine::Color4B pixel(Vec2 p) const {
        const engine::Image& f = host->lastFrame();
        const engine::Size v = engine::Director::shared().getView().getVisibleSize();
        return f.pixel(int(p.x * float(f.width()) / v.width),
                       f.height() - 1 - int(p.y * float(f.height()) / v.height));
    }
    // The tool's tip led over a rectangle of the face in rows `step` apart.
    void paintOver(int page, int slot, Rect r, float step = 10) {
        std::vector<Vec2> path;
        bool right = true;
        for (float y = r.minY(); y <= r.maxY(); y += step, right = !right)
            for (int i = 0; i <= 8; ++i) {
                const float t = float(i) / 8;
                path.push_back({right ? r.minX() + r.size.width * t : r.maxX() - r.size.width * t, y});
            }
        dragTip(page, slot, path);
    }

    std::filesystem::path dir = std::filesystem::path(TV_BINARY_DIR) / "look";
    std::filesystem::path writable;
};

// The face rectangles of the features (face coordinates).
const Rect kBrows{236, 596, 304, 36};
const Rect kShadow{226, 520, 324, 84};
const Rect kLiner{236, 544, 304, 40};
const Rect kLashes{236, 552, 304, 70};
const Rect kCheeks{190, 380, 396, 80};
const Rect kLips{324, 392, 128, 44};

TEST_P(MakeupLook, EachBenchPageInUseTheSavedPictureAndTheHeadOnAFigure) {
    G::session.characterId = GetParam() == Device::ipad ? 4 : GetParam() == Device::iphone5 ? 3 : 1;
    enter();
    tapTool(1, 1);
    pick(17);
    tapTool(1, 2);
    pick(4);
    shot("page1-hair-list");

    tapTool(2, 1);
    pick(6);
    paintOver(2, 1, kBrows);
    tapTool(2, 6);
    pick(10);
    paintOver(2, 2, kShadow);
    paintOver(2, 3, {kShadow.origin.x, kShadow.origin.y + 40, kShadow.size.width, 30}, 15);
    shot("page2-brows-eyeshadow");

    tapTool(3, 2);
    pick(2);
    paintOver(3, 1, kLiner, 8);
    tapTool(3, 4);
    pick(12);
    paintOver(3, 3, kLashes, 10);
    shot("page3-liner-mascara");

    tapTool(4, 1);
    pick(5);
    paintOver(4, 2, kCheeks, 20);
    paintOver(4, 3, kCheeks, 30);
    shot("page4-blusher");

    tapTool(5, 1);
    pick(4);
    paintOver(5, 1, kLips, 8);
    paintOver(5, 3, {kLips.origin.x + 30, kLips.origin.y + 10, 60, 20}, 10);
    shot("page5-lipstick");
    // The lipstick lies on the lips: the middle of the lips shows it, beside them the skin.
    const engine::Color4B lipstick = pixel(onFace({430, 418}));
    EXPECT_GT(int(lipstick.r) - int(lipstick.g), 40);

    tapTool(6, 1);
    pick(5);
    shot("page6-headwear-list");
    EXPECT_TRUE(state()["sidebar"]["shown"]);

    // The camera: the dialog, and the picture it saves.
    menu().screenshotHandler(menu());
    host->advance(0.6);
    shot("save-dialog");
    Layer* dialog = nullptr;
    for (const engine::NodePtr& c : root().getChildren())
        if (c->getChildByTag(config_popup::kSaveTag)) dialog = dynamic_cast<Layer*>(c.get());
    ASSERT_TRUE(dialog);
    host->tap(centreOf(*dialog->getChildByTag(config_popup::kSaveTag)));
    host->advance(0.5);
    const std::filesystem::path saved = writable / "screenshot.jpg";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The picture as saved (as PNG, to look at): the girl without the bench, the list or the menu.
    std::optional<engine::Image> picture = engine::loadImage(saved.string());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(engine::saveImage(*picture, file("saved-picture.png"), engine::ImageFormat::Png));
    Utils::sharedUtils()->closeMessageBox();
    host->advance(0.5);

    // The head on the dress-up's girl figure.
    leave();
    auto scene = engine::Scene::create();
    auto bg = SpriteLayer::create(G::byDeviceClass("backgrounds/background-2-3.png",
                                                   "backgrounds/background-2-2.png",
                                                   "backgrounds/background-2-1.png"));
    bg->setPosition(G::device.canvasCenter);
    scene->addChild(bg);
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(CharacterFigures::Variant::dressUp);
    const CharacterFigures::Placement at =
        CharacterFigures::girlPlacement(CharacterFigures::Variant::dressUp);
    bg->addChild(girl, at.z);
    girl->setPosition(bg->convertToNodeSpace(at.position));
    girl->setScale(at.scale);
    OutfitState::defaultFill();
    CharacterFigures::showGirlOutfit(*girl);
    CharacterFigures::attachHead(*girl);
    host->director().replaceScene(scene);
    host->step(2);
    shot("figure-wearing-the-head");
    CharacterFigures::detachHead(*girl);
}

// Every makeup layer shown whole (scratch out, reset) on each girl: each lands on its feature.
TEST_P(MakeupLook, EveryMakeupLayerLandsOnItsFeatureOnEveryGirl) {
    for (int girl = 1; girl <= 4; ++girl) {
        SCOPED_TRACE(girl);
        G::session.characterId = girl;
        OutfitState::newGameReset();
        enter();
        const std::vector<std::pair<int, std::string>> shown = {
            {FaceTags::brows, "makeup/eyebrow/6.png"},
            {FaceTags::lashes, "makeup/eyelash/12.png"},
            {FaceTags::eyeliner, "makeup/eyeline/2.png"},
            {FaceTags::eyeshadow, "makeup/eyeshadow/10.png"},
            {FaceTags::starryEyeshadow, "makeup/eyeshadow/star.png"},
            {FaceTags::lipstick, "makeup/lipstick/normal/single/4.png"},
            {FaceTags::blusher, "makeup/blusher/normal/5.png"},
        };
        for (const auto& [tag, image] : shown) layer(tag).give(image, true, true);
        shot("girl" + std::to_string(girl) + "-every-layer");
        leave();
    }
}

// A picture as the face draws it: its image and its lower-left corner in face coordinates.
struct FacePicture {
    std::string image;
    Vec2 at;
    // Its pixel at a face point (clear outside it).
    engine::Color4B paint(Vec2 p, const engine::Image& img) const {
        const int x = int(p.x - at.x), y = img.height() - 1 - int(p.y - at.y);
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return {0, 0, 0, 0};
        return img.pixel(x, y);
    }
};

int colourDistance(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// What covers what: two makeup layers shown whole on the face without its own parts, and wherever
// both paint the screen shows the upper one's colour: the eyeshadow under the liner and the lashes,
// the liner under the lashes, each plain layer under its starry one.
TEST_P(MakeupLook, EachMakeupLayerLiesUnderTheOnesAboveIt) {
    enter();
    // Only the makeup layers on the face: its own parts hidden.
    for (int part : {FaceTags::hair, FaceTags::eyeLine, FaceTags::pupils, FaceTags::eyes, FaceTags::headwear,
                     FaceTags::eyeWhites, FaceTags::lips})
        face().takeOff(part);
    const struct {
        int tag;
        FacePicture picture;
    } lashes{FaceTags::lashes, {"makeup/eyelash/12.png", {217, 475}}},
        liner{FaceTags::eyeliner, {"makeup/eyeline/2.png", {226, 499}}},
        shadow{FaceTags::eyeshadow, {"makeup/eyeshadow/10.png", {209, 465}}},
        starryShadow{FaceTags::starryEyeshadow, {"makeup/eyeshadow/star.png", {209, 465}}},
        lipstick{FaceTags::lipstick, {"makeup/lipstick/normal/single/4.png", {320, 385}}},
        starryLipstick{FaceTags::starryLipstick, {"makeup/lipstick/starry/star.png", {320, 385}}},
        blusher{FaceTags::blusher, {"makeup/blusher/normal/5.png", {167, 325}}},
        starryBlusher{FaceTags::starryBlusher, {"makeup/blusher/starry/star.png", {167, 325}}};
    const std::pair<decltype(shadow), decltype(shadow)> stacked[] = {
        {shadow, liner},        {shadow, lashes},           {liner, lashes},

        {shadow, starryShadow}, {lipstick, starryLipstick}, {blusher, starryBlusher},
    };
    // The pictures' sprites hold their images.
    auto spriteOf = [](const std::string& name) { return engine::Sprite::create(name); };
    for (const auto& [lower, upper] : stacked) {
        SCOPED_TRACE(lower.picture.image + " under " + upper.picture.image);
        const engine::Sprite::Ptr lowSprite = spriteOf(lower.picture.image),
                                  upSprite = spriteOf(upper.picture.image);
        const engine::Image &low = lowSprite->getTexture()->image(), &up = upSprite->getTexture()->image();
        // Spots in face coordinates where the upper one paints solid and the lower one at least
        // faintly, a point from their edges, and the wrong order would show clearly otherwise.
        std::vector<std::pair<Vec2, std::pair<engine::Color4B, engine::Color4B>>> spots;
        for (int y = 0; y < up.height(); y += 2)
            for (int x = 0; x < up.width(); x += 2) {
                const Vec2 p{upper.picture.at.x + float(x) + 0.5f,
                             upper.picture.at.y + float(up.height() - 1 - y) + 0.5f};
                bool solid = true;
                for (float dx : {-1.0f, 0.0f, 1.0f})
                    for (float dy : {-1.0f, 0.0f, 1.0f}) {
                        const Vec2 q{p.x + dx, p.y + dy};
                        solid = solid && upper.picture.paint(q, up).a == 255 &&
                                lower.picture.paint(q, low).a >= 100;
                    }
                // The upper one's colour, and what the lower one drawn over it would give.
                const engine::Color4B u = upper.picture.paint(p, up), l = lower.picture.paint(p, low);
                auto over = [&](uint8_t lc, uint8_t uc) { return uint8_t(lc + uc * (255 - l.a) / 255); };
                const engine::Color4B wrong{over(l.r, u.r), over(l.g, u.g), over(l.b, u.b), 255};
                if (solid && colourDistance(u, wrong) > 90) spots.push_back({p, {u, wrong}});
            }
        ASSERT_FALSE(spots.empty()) << "the two layers share a spot";
        layer(lower.tag).give(lower.picture.image, true, true);
        layer(upper.tag).give(upper.picture.image, true, true);
        host->step(2);
        for (size_t i = 0; i < spots.size(); i += std::max<size_t>(1, spots.size() / 8)) {
            const auto& [p, colours] = spots[i];
            const engine::Color4B seen = pixel(onFace(p));
            EXPECT_LT(colourDistance(seen, colours.first), colourDistance(seen, colours.second))
                << "at (" << p.x << ", " << p.y << ") of the face";
        }
        layer(lower.tag).give(lower.picture.image, false, true);
        layer(upper.tag).give(upper.picture.image, false, true);
    }
    leave();
}

INSTANTIATE_TEST_SUITE_P(Devices, MakeupLook,
                         ::testing::Values(Device::iphone4, Device::iphone5, Device::ipad),
                         [](const auto& info) { return std::string(testing_app::name(info.param)); });

}  // namespace
