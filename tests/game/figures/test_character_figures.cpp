// The character figures: drawing order of the two girl variants, how the girl and the boy show the
// outfit state, the plain face and the made-up head (attaching from a former parent, detaching only
// from the figure that holds it), the pillow, and dragging a figure by its opaque pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/render/Image.h"
#include "game/base/OutfitState.h"
#include "game/figures/figure_support.h"

using namespace game;

namespace {

using CharacterFigures::BoyPart;
using CharacterFigures::FacePart;
using CharacterFigures::GirlPart;
using CharacterFigures::Variant;
using figuretest::Device;
using figuretest::FigureTest;

class Figures : public FigureTest {
  protected:
    // Where the part comes in the figure's drawing order.
    static size_t drawIndex(const SpriteLayer& figure, const engine::Node& node) {
        const auto& sorted = figure.getSortedChildren();
        return size_t(std::find(sorted.begin(), sorted.end(), &node) - sorted.begin());
    }
    static bool drawnOver(const SpriteLayer& figure, GirlPart upper, GirlPart lower) {
        return drawIndex(figure, *CharacterFigures::part(figure, upper)) >
               drawIndex(figure, *CharacterFigures::part(figure, lower));
    }
    bool shows(const SpriteLayer& figure, GirlPart p, const std::string& image) {
        return FigureTest::shows(*CharacterFigures::part(figure, p), image);
    }
    bool visible(const SpriteLayer& figure, GirlPart p) {
        return CharacterFigures::part(figure, p)->isVisible();
    }
    bool visible(const SpriteLayer& figure, BoyPart p) {
        return CharacterFigures::part(figure, p)->isVisible();
    }
};

TEST_F(Figures, GirlVariantsDifferInTheTopAndDressDepthsAndTheHairShownWhenBuilt) {
    G::session.characterId = 3;
    SpriteLayer::Ptr dressUp = CharacterFigures::createGirlFigure(Variant::dressUp);
    SpriteLayer::Ptr show = CharacterFigures::createGirlFigure(Variant::show);

    for (const SpriteLayer::Ptr& f : {dressUp, show}) {
        SCOPED_TRACE(f == show ? "show" : "dress-up");
        // No sprite of its own, as large as the window, placed by its centre.
        EXPECT_EQ(f->getSprite(), nullptr);
        EXPECT_EQ(f->getContentSize(), (engine::Size{640, 960}));
        EXPECT_EQ(f->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
        // Parts are placed by their lower-left corners.
        SpriteLayer& body = *CharacterFigures::part(*f, GirlPart::body);
        const engine::Vec2 half{body.getContentSize().width / 2, body.getContentSize().height / 2};
        EXPECT_EQ(body.getPosition() - half, (engine::Vec2{275, 175}));
        EXPECT_TRUE(shows(*f, GirlPart::body, "dress/3/body.png"));
        // A dress's front piece under the hair, its second front piece over the arm.
        EXPECT_TRUE(drawnOver(*f, GirlPart::hair, GirlPart::dressFront));
        EXPECT_TRUE(drawnOver(*f, GirlPart::dressFront2, GirlPart::arm));
        // Shown when built: the body parts, the base top and bottoms, the plain face.
        for (GirlPart p : {GirlPart::body, GirlPart::arm, GirlPart::hair, GirlPart::ghost, GirlPart::bottoms,
                           GirlPart::topFront, GirlPart::topBack1, GirlPart::topBack2, GirlPart::plainFace})
            EXPECT_TRUE(visible(*f, p)) << int(p);
        for (GirlPart p : {GirlPart::shoes, GirlPart::headwear, GirlPart::bag, GirlPart::dressFront,
                           GirlPart::dressBack, GirlPart::dressFront2, GirlPart::pillow})
            EXPECT_FALSE(visible(*f, p)) << int(p);
        EXPECT_TRUE(shows(*f, GirlPart::topFront, "dress/top/front/1.png"));
        EXPECT_TRUE(shows(*f, GirlPart::bottoms, "dress/Bottoms/1.png"));
    }
    // The top's front piece over the arm in the dress-up, under it in the show; the dress's front
    // piece over its back piece in the dress-up, under it in the show.
    EXPECT_TRUE(drawnOver(*dressUp, GirlPart::topFront, GirlPart::arm));
    EXPECT_TRUE(drawnOver(*show, GirlPart::arm, GirlPart::topFront));
    EXPECT_TRUE(drawnOver(*dressUp, GirlPart::dressFront, GirlPart::dressBack));
    EXPECT_TRUE(drawnOver(*show, GirlPart::dressBack, GirlPart::dressFront));
    // Hair: the girl's default hairstyle in the dress-up; the girl number in the show until shown.
    EXPECT_TRUE(shows(*dressUp, GirlPart::hair, "dress/hair/11.png"));
    EXPECT_TRUE(shows(*show, GirlPart::hair, "dress/hair/3.png"));
}

TEST_F(Figures, GirlShowsTheOutfitState) {
    struct Case {
        const char* what;
        OutfitState::GirlOutfit outfit;
        std::vector<std::pair<GirlPart, const char*>> shown;  // part and the image it shows
        std::vector<GirlPart> hidden;
    };
    auto outfit = [](int dress, int up, int down, int headwear, int bag, int shoes, int hair) {
        OutfitState::GirlOutfit o;
        o.dress = dress, o.up = up, o.down = down, o.headwear = headwear, o.handBag = bag, o.shoes = shoes,
        o.hair = hair;
        return o;
    };
    const Case cases[] = {
        {"base top over bottoms 4",
         outfit(0, 0, 4, 0, 0, 0, 5),
         {{GirlPart::topFront, "dress/top/front/1.png"},
          {GirlPart::topBack1, "dress/top/b1/1.png"},
          {GirlPart::topBack2, "dress/top/b2/1.png"},
          {GirlPart::bottoms, "dress/Bottoms/4.png"},
          {GirlPart::hair, "dress/hair/5.png"}},
         {GirlPart::dressFront, GirlPart::dressBack, GirlPart::dressFront2, GirlPart::headwear, GirlPart::bag,
          GirlPart::shoes}},
        {"top 6 over base bottoms, with headwear, bag and shoes",
         outfit(-1, 6, -1, 3, 2, 9, 1),
         {{GirlPart::topFront, "dress/top/front/6.png"},
          {GirlPart::topBack2, "dress/top/b2/6.png"},
          {GirlPart::bottoms, "dress/Bottoms/1.png"},
          {GirlPart::headwear, "dress/headwear/3.png"},
          {GirlPart::bag, "dress/bags/2.png"},
          {GirlPart::shoes, "dress/shoes/9.png"}},
         {GirlPart::dressFront}},
        {"dress 7 hides top and bottoms whatever they hold",
         outfit(7, 3, 4, 0, 0, 2, 1),
         {{GirlPart::dressFront, "dress/dress/front/7.png"},
          {GirlPart::dressBack, "dress/dress/back/7.png"},
          {GirlPart::dressFront2, "dress/dress/front1/7.png"},
          {GirlPart::shoes, "dress/shoes/2.png"}},
         {GirlPart::topFront, GirlPart::topBack1, GirlPart::topBack2, GirlPart::bottoms}},
    };
    G::session.characterId = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Variant v : {Variant::dressUp, Variant::show}) {
            G::session.girlOutfit = c.outfit;
            SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(v);
            CharacterFigures::showGirlOutfit(*girl);
            for (const auto& [p, image] : c.shown) {
                EXPECT_TRUE(visible(*girl, p)) << int(p);
                EXPECT_TRUE(shows(*girl, p, image)) << image;
            }
            for (GirlPart p : c.hidden) EXPECT_FALSE(visible(*girl, p)) << int(p);
        }
    }

    // Hair 0 or less is the girl's default hairstyle, in the state too.
    G::session.girlOutfit = outfit(23, -1, -1, 0, 0, 2, 0);
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(Variant::show);
    CharacterFigures::showGirlOutfit(*girl);
    EXPECT_EQ(G::session.girlOutfit.hair, 8);
    EXPECT_TRUE(shows(*girl, GirlPart::hair, "dress/hair/8.png"));

    // The routine only shows: taking nothing off, it leaves what a scene showed in view.
    CharacterFigures::showPart(*girl, GirlPart::bag, 4);
    CharacterFigures::showGirlOutfit(*girl);
    EXPECT_TRUE(visible(*girl, GirlPart::bag));
}

TEST_F(Figures, BoyShowsTheOutfitState) {
    struct Case {
        const char* what;
        int shirt, pants, dress;
        std::vector<std::pair<BoyPart, const char*>> shown;
        std::vector<BoyPart> hidden;
    };
    const Case cases[] = {
        {"suit 5 only",
         -1,
         -1,
         5,
         {{BoyPart::suit, "dress-ladybro/dress/5.png"}},
         {BoyPart::shirt, BoyPart::trousers}},
        {"shirt 3 over the base trousers",
         3,
         -1,
         -1,
         {{BoyPart::shirt, "dress-ladybro/shirt/3.png"}, {BoyPart::trousers, "dress-ladybro/pants/1.png"}},
         {BoyPart::suit}},
        {"a suit wins over shirt and trousers",
         2,
         7,
         4,
         {{BoyPart::suit, "dress-ladybro/dress/4.png"}},
         {BoyPart::shirt, BoyPart::trousers}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutfitState::boyDefaults(3);
        G::session.boyOutfit.shirt = c.shirt, G::session.boyOutfit.pants = c.pants;
        G::session.boyOutfit.dress = c.dress;
        SpriteLayer::Ptr boy = CharacterFigures::createBoyFigure(3);
        EXPECT_TRUE(
            FigureTest::shows(*CharacterFigures::part(*boy, BoyPart::body), "dress-ladybro/body/3/1.png"));
        CharacterFigures::showBoyOutfit(*boy);
        for (const auto& [p, image] : c.shown) {
            EXPECT_TRUE(visible(*boy, p)) << int(p);
            EXPECT_TRUE(FigureTest::shows(*CharacterFigures::part(*boy, p), image)) << image;
        }
        for (BoyPart p : c.hidden) EXPECT_FALSE(visible(*boy, p)) << int(p);
        // The defaults of boy 3 give shoes 5; no headwear, no bag.
        EXPECT_TRUE(
            FigureTest::shows(*CharacterFigures::part(*boy, BoyPart::shoes), "dress-ladybro/shoes/5.png"));
        EXPECT_FALSE(visible(*boy, BoyPart::headwear));
        EXPECT_FALSE(visible(*boy, BoyPart::bag));
    }
    G::session.boyOutfit.headwear = 2, G::session.boyOutfit.bags = 6;
    SpriteLayer::Ptr boy = CharacterFigures::createBoyFigure(3);
    CharacterFigures::showBoyOutfit(*boy);
    EXPECT_TRUE(
        FigureTest::shows(*CharacterFigures::part(*boy, BoyPart::headwear), "dress-ladybro/headwear/2.png"));
    EXPECT_TRUE(FigureTest::shows(*CharacterFigures::part(*boy, BoyPart::bag), "dress-ladybro/bags/6.png"));
}

TEST_F(Figures, PlainFaceWithoutAHead) {
    G::session.characterId = 4;
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(Variant::dressUp);
    root->addChild(girl);
    CharacterFigures::attachHead(*girl);  // none held: nothing changes
    SpriteLayer& face = *CharacterFigures::part(*girl, GirlPart::plainFace);
    EXPECT_TRUE(face.isVisible());
    EXPECT_EQ(face.getPosition(), (engine::Vec2{320, 480}));
    const std::pair<FacePart, const char*> parts[] = {{FacePart::lips, "dress/4/Lips.png"},
                                                      {FacePart::pupils, "dress/4/pupilla.png"},
                                                      {FacePart::whites, "dress/4/whites.png"},
                                                      {FacePart::eyeliner, "dress/3/eyeliner.png"},
                                                      {FacePart::eyebrows, "dress/4/eyebrows.png"}};
    for (const auto& [p, image] : parts) {
        SpriteLayer& l = *CharacterFigures::facePart(*girl, p);
        EXPECT_TRUE(l.isVisible());
        EXPECT_TRUE(FigureTest::shows(l, image)) << image;
    }
    EXPECT_EQ(girl->getChildrenCount(), 16u);
}

TEST_F(Figures, HeadShowsItsMakeupWithTheFigureHairOnEveryDevice) {
    for (Device d : {Device::iphone4, Device::iphone5, Device::ipad}) {
        SCOPED_TRACE(figuretest::name(d));
        useDevice(d);
        G::session.characterId = 1;
        G::session.girlOutfit.hair = 30;
        G::session.girlOutfit.headwear = 5;
        // The head still hangs in the makeup scene's model layer.
        auto model = SpriteLayer::create();
        SpriteLayer::Ptr head = figuretest::standInHead(1);
        model->addChild(head, 1000);
        root->addChild(model);
        OutfitState::headHandOver(head);

        SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(Variant::show);
        root->addChild(girl);
        CharacterFigures::showGirlOutfit(*girl);
        CharacterFigures::attachHead(*girl);

        EXPECT_EQ(head->getParent(), girl.get());
        EXPECT_EQ(model->getChildrenCount(), 0u);
        EXPECT_EQ(head->getLocalZOrder(), 125);
        EXPECT_FLOAT_EQ(head->getScale(), 0.425f);
        EXPECT_EQ(head->getPosition(), (engine::Vec2{d == Device::ipad ? 214.f : 215.f, 498}));
        EXPECT_TRUE(head->isRunning());
        // The head's own hair and headwear give way to the figure's.
        EXPECT_FALSE(head->getChildByTag(FaceTags::hair)->isVisible());
        EXPECT_FALSE(head->getChildByTag(FaceTags::headwear)->isVisible());
        EXPECT_TRUE(visible(*girl, GirlPart::hair));
        EXPECT_TRUE(shows(*girl, GirlPart::hair, "dress/hair/30.png"));
        EXPECT_TRUE(shows(*girl, GirlPart::headwear, "dress/headwear/5.png"));
        for (int tag :
             {FaceTags::eyes, FaceTags::lips, FaceTags::eyeshadow, FaceTags::lipstick, FaceTags::blusher})
            EXPECT_TRUE(head->getChildByTag(tag)->isVisible()) << tag;
        EXPECT_FALSE(visible(*girl, GirlPart::plainFace));
        // The head's eyes land where the plain face has its eyes.
        auto centre = [](const engine::Node& n) {
            return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
        };
        const engine::Vec2 headEyes = centre(*head->getChildByTag(FaceTags::eyeWhites));
        const engine::Vec2 faceEyes = centre(*CharacterFigures::facePart(*girl, FacePart::whites));
        EXPECT_NEAR(headEyes.x, faceEyes.x, 2.5f);
        EXPECT_NEAR(headEyes.y, faceEyes.y, 2.5f);

        CharacterFigures::detachHead(*girl);
        root->removeAllChildren();
        G::session = {};
    }
}

TEST_F(Figures, AttachTakesTheHeadFromItsHolderAndDetachOnlyFromItself) {
    SpriteLayer::Ptr head = figuretest::standInHead(2);
    OutfitState::headHandOver(head);
    // A timer of the head goes on through every move (no cleanup on the way).
    int ticks = 0;
    head->getChildByTag(FaceTags::lips)
        ->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.1), engine::CallFunc::create([&ticks] { ++ticks; }))));

    SpriteLayer::Ptr first = CharacterFigures::createGirlFigure(Variant::dressUp);
    SpriteLayer::Ptr second = CharacterFigures::createGirlFigure(Variant::show);
    root->addChild(first);
    root->addChild(second);
    CharacterFigures::attachHead(*first);
    CharacterFigures::attachHead(*second);  // the later figure takes it
    EXPECT_EQ(head->getParent(), second.get());
    CharacterFigures::detachHead(*first);  // not its head: nothing happens
    EXPECT_EQ(head->getParent(), second.get());
    EXPECT_FALSE(visible(*second, GirlPart::plainFace));

    host->advance(0.25);
    EXPECT_GE(ticks, 2);
    CharacterFigures::detachHead(*second);
    EXPECT_EQ(head->getParent(), nullptr);
    EXPECT_EQ(G::session.madeUpHead, head);  // still held
    EXPECT_TRUE(visible(*second, GirlPart::plainFace));
    CharacterFigures::detachHead(*second);  // twice: nothing
    // Off every figure, and back on one: it still ticks.
    CharacterFigures::attachHead(*first);
    const int before = ticks;
    host->advance(0.25);
    EXPECT_GT(ticks, before);
    CharacterFigures::detachHead(*first);
}

TEST_F(Figures, PillowOnEveryGirlBuiltAfterwards) {
    const std::filesystem::path dir =
        std::filesystem::path(TV_BINARY_DIR) / "test-writable" / "figures-pillow";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "bqa460_design_dress001.png").string();
    engine::Image picture(48, 42);
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 48; ++x) picture.setPixel(x, y, {200, 40, 90, 255});
    ASSERT_TRUE(engine::saveImage(picture, file, engine::ImageFormat::Png));

    G::session.girlOutfit.dress = 12, G::session.girlOutfit.shoes = 8;
    G::session.saveImageName = file;
    for (Variant v : {Variant::dressUp, Variant::show}) {
        SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(v);
        CharacterFigures::showGirlOutfit(*girl);
        SpriteLayer& pillow = *CharacterFigures::part(*girl, GirlPart::pillow);
        EXPECT_TRUE(pillow.isVisible());
        EXPECT_TRUE(FigureTest::shows(pillow, file));
        EXPECT_FLOAT_EQ(pillow.getScale(), 0.5f);
        EXPECT_FLOAT_EQ(pillow.getRotation(), -19);  // anticlockwise
        EXPECT_EQ(pillow.getPosition(), (engine::Vec2{444.75f, 440.5f}));
        EXPECT_EQ(pillow.getContentSize(), (engine::Size{48, 42}));
        EXPECT_EQ(pillow.getLocalZOrder(), CharacterFigures::part(*girl, GirlPart::bag)->getLocalZOrder());
    }

    // A pillow file that went away: one log line, the pillow stays hidden, the rest is shown.
    G::session.saveImageName = (dir / "gone.png").string();
    testing_app::LogCapture log;
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(Variant::show);
    CharacterFigures::showGirlOutfit(*girl);
    EXPECT_FALSE(visible(*girl, GirlPart::pillow));
    EXPECT_TRUE(visible(*girl, GirlPart::shoes));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("the designed pillow") != std::string::npos;
    }));
    std::filesystem::remove_all(dir);
}

// The show drags a figure by its opaque pixels: the figure has no sprite of its own, so what its
// visible parts draw is what a strict transparent hit test reads.
TEST_F(Figures, DraggedByItsOpaquePixelsOnly) {
    G::session.characterId = 2;
    OutfitState::defaultFill();
    SpriteLayer::Ptr girl = CharacterFigures::createGirlFigure(Variant::show);
    CharacterFigures::showGirlOutfit(*girl);
    girl->moveOnTouch = true;
    girl->touchThroughTransparentStrict = true;
    root->addChild(girl);
    root->addToTouchResponders(girl);
    girl->setPosition(320, 480);
    host->step();

    const engine::Vec2 belly{380, 400};   // on dress 23
    const engine::Vec2 beside{100, 400};  // nothing of the girl there
    EXPECT_FALSE(girl->touchHit(beside.x, beside.y));
    ASSERT_TRUE(girl->touchHit(belly.x, belly.y));
    host->drag(belly, belly + engine::Vec2{50, -30}, 5);
    EXPECT_EQ(girl->getPosition(), (engine::Vec2{370, 450}));

    // A hidden part is not hit; a hidden figure not at all.
    const engine::Vec2 skirt = girl->convertToWorldSpace({335, 320});  // beside her knees, on the skirt only
    EXPECT_TRUE(girl->touchHit(skirt.x, skirt.y));
    CharacterFigures::setDressVisible(*girl, false);
    EXPECT_FALSE(girl->touchHit(skirt.x, skirt.y));
    CharacterFigures::setDressVisible(*girl, true);
    girl->setVisible(false);
    EXPECT_FALSE(girl->touchHit(belly.x + 50, belly.y - 30));
}

}  // namespace

namespace {

// The parts are laid out for the portrait screen: in landscape a figure is as large as the window
// turned upright, so its parts and its plain face stand where they stand in portrait.
TEST_F(Figures, InLandscapeAFigureKeepsItsPortraitLayout) {
    auto layoutOf = [](const SpriteLayer& f) {
        const engine::Node& lips = *CharacterFigures::facePart(f, FacePart::lips);
        return std::pair{f.getContentSize(), lips.getParent()->convertToWorldSpace(lips.getPosition()) -
                                                 f.convertToWorldSpace({0, 0})};
    };
    useDevice(Device::iphone5);
    const auto portrait = layoutOf(*CharacterFigures::createGirlFigure(Variant::show));
    const auto boyPortrait = CharacterFigures::createBoyFigure(1)->getContentSize();

    engine::Director::shared().getView().setFrameSize({1136, 640});
    engine::Director::shared().getView().setDesignResolutionSize({1136, 640},
                                                                 engine::ResolutionPolicy::ExactFit);
    G::device.isOrientationLandscape = true;
    const auto landscape = layoutOf(*CharacterFigures::createGirlFigure(Variant::show));
    EXPECT_EQ(landscape.first, (engine::Size{640, 1136}));
    EXPECT_EQ(landscape.first, portrait.first);
    EXPECT_EQ(landscape.second, portrait.second);
    EXPECT_EQ(CharacterFigures::createBoyFigure(1)->getContentSize(), boyPortrait);
}

}  // namespace
