// The makeup tools in the scene, on an iPhone 5-class screen: the choosers and their take-off
// items, the palettes and the brushes that paint their last colour, the lipsticks, the cotton pads,
// and the voice lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/scenes/makeup_tools.h"
#include "makeup_support.h"

using namespace game;

namespace {

using engine::Vec2;
using makeuptest::MakeupTest;

class MakeupTools : public MakeupTest {
  protected:
    // The list's items, top to bottom, by tag.
    std::vector<int> listed() const {
        std::vector<std::pair<float, int>> items;
        for (const engine::NodePtr& c : sidebar().container->getChildren())
            items.push_back({-c->getPositionY(), c->getTag()});
        std::sort(items.begin(), items.end());
        std::vector<int> tags;
        for (const auto& [y, tag] : items) tags.push_back(tag);
        return tags;
    }
    // The surface pixel of a makeup layer at a face point, and the image's pixel there.
    static engine::Color4B surfacePixel(MakeupScratchLayer& l, Vec2 onFace) {
        // Rounded: the way there and back leaves the point a hair off the pixel grid.
        const Vec2 p = l.convertToNodeSpace(l.getParent()->convertToWorldSpace(onFace));
        const engine::Image& img = l.renderTexture->surface().image();
        return img.pixel(int(std::lround(p.x)), img.height() - 1 - int(std::lround(p.y)));
    }
    static engine::Color4B imagePixel(const std::string& image, Vec2 lowerLeft, Vec2 onFace) {
        const engine::Image& img = engine::TextureCache::shared().addImage(image)->image();
        return img.pixel(int(onFace.x - lowerLeft.x), img.height() - 1 - int(onFace.y - lowerLeft.y));
    }
    static int distance(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
    }
};

// The hair chooser speaks its own line at the third pick, the others one of the chooser lines; a
// fourth pick says nothing, and a take-off item counts without speaking.
TEST_F(MakeupTools, TheThirdPickOfAChooserSpeaks) {
    const std::vector<std::string> chooserLines = {
        "sfx/makeup/7 - that's my style.mp3", "sfx/makeup/8 - Great.mp3",    "sfx/makeup/9 - my favorite.mp3",
        "sfx/makeup/10 - love it.mp3",        "sfx/makeup/11 - Amazing.mp3", "sfx/makeup/12 - nice.mp3",
        "sfx/makeup/13 - Fantastic.mp3"};
    auto chooserVoices = [&] {
        int n = 0;
        for (const std::string& line : chooserLines) n += plays(line);
        return n;
    };
    struct Case {
        int page, slot;
        std::vector<int> picks;
        int hairLines, chooserLines;
    };
    const int off = makeup_tools::kTakeOffTag;
    for (const Case& c : {Case{1, 1, {2, 5, 9, 4, 1}, 1, 0}, Case{1, 1, {2, 5, off, 4}, 0, 0},
                          Case{1, 2, {3, 3, 3, 3}, 0, 1}, Case{6, 1, {off, 1, 2}, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.slot));
        enter();
        audio->clearCalls();
        tapTool(c.page, c.slot);
        for (int item : c.picks) pick(item);
        EXPECT_EQ(dynamic_cast<ItemListTool&>(tool(c.page, c.slot)).itemChangedCount, int(c.picks.size()));
        EXPECT_EQ(plays(makeup_tools::kHairThirdPickVoice), c.hairLines);
        EXPECT_EQ(chooserVoices(), c.chooserLines);
        EXPECT_EQ(plays("sfx/common/right side icon click.mp3"), int(c.picks.size()));
        leave();
    }
}

TEST_F(MakeupTools, TheTakeOffItems) {
    G::session.characterId = 3;
    enter();
    OutfitState::GirlOutfit& o = G::session.girlOutfit;
    // The take-off item is on top of the list, then 1, 2, 3 ...
    tapTool(1, 1);
    EXPECT_EQ(listed().size(), 37u);
    EXPECT_EQ(listed()[0], makeup_tools::kTakeOffTag);
    EXPECT_EQ(listed()[1], 1);
    EXPECT_EQ(listed()[36], 36);
    pick(20);
    EXPECT_EQ(o.hair, 20);
    EXPECT_TRUE(shows(*face().part(FaceTags::hair), "makeup/hair/20.png"));
    pick(makeup_tools::kTakeOffTag);
    EXPECT_EQ(o.hair, 11);
    EXPECT_TRUE(face().part(FaceTags::hair)->isVisible());
    EXPECT_TRUE(shows(*face().part(FaceTags::hair), "makeup/hair/11.png"));
    pick(30);

    tapTool(1, 2);
    pick(8);
    EXPECT_EQ(o.eye, 8);
    EXPECT_TRUE(face().part(FaceTags::pupils)->isVisible());
    EXPECT_TRUE(shows(*face().part(FaceTags::pupils), "makeup/pupil/8.png"));
    pick(makeup_tools::kTakeOffTag);
    EXPECT_EQ(o.eye, 0);
    EXPECT_FALSE(face().part(FaceTags::pupils)->isVisible());

    tapTool(6, 1);
    EXPECT_EQ(listed().size(), 13u);
    pick(11);
    EXPECT_EQ(o.headwear, 11);
    EXPECT_TRUE(shows(*face().part(FaceTags::headwear), "makeup/headwear/11.png"));
    // Dress-up may have changed the hair meanwhile: the take-off shows the outfit's hair.
    o.hair = 14;
    pick(makeup_tools::kTakeOffTag);
    EXPECT_EQ(o.headwear, 0);
    EXPECT_FALSE(face().part(FaceTags::headwear)->isVisible());
    EXPECT_TRUE(shows(*face().part(FaceTags::hair), "makeup/hair/14.png"));
    const nlohmann::ordered_json s = state();
    EXPECT_EQ(s["hair"], 14);
    EXPECT_EQ(s["pupils"], 0);
    EXPECT_EQ(s["headwear"], 0);
}

// Back on a palette after another one, the list is filled again and its layer shows the palette's
// default until a colour is picked; its brush still paints the last colour picked. Touching the
// working palette again only shows the list.
TEST_F(MakeupTools, PaletteSwitchingResetsTheLayerImageWhileTheBrushPaintsTheLastColour) {
    enter();
    MakeupScratchLayer& shadow = layer(FaceTags::eyeshadow);
    tapTool(2, 6);
    EXPECT_EQ(state()["sidebar"]["category"], "eyeshadow");
    EXPECT_EQ(listed().size(), 16u);
    pick(5);
    EXPECT_EQ(G::session.paletteColours.eyeshadow, 5);
    EXPECT_EQ(shadow.image(), "makeup/eyeshadow/5.png");
    EXPECT_FALSE(shadow.scratchOut);
    const engine::Node* firstItem = sidebar().container->getChildByTag(1).get();
    tapTool(2, 6);
    EXPECT_EQ(sidebar().container->getChildByTag(1).get(), firstItem) << "not filled again";
    EXPECT_EQ(shadow.image(), "makeup/eyeshadow/5.png") << "a colour was picked";

    tapTool(4, 1);
    EXPECT_EQ(state()["sidebar"]["category"], "blusher");
    tapTool(2, 6);
    EXPECT_EQ(state()["sidebar"]["category"], "eyeshadow");
    EXPECT_NE(sidebar().container->getChildByTag(1).get(), firstItem) << "filled again";
    EXPECT_EQ(shadow.image(), "makeup/eyeshadow/1.png");

    // A tap on the brush only takes its colour; a stroke paints it.
    tapTool(2, 2);
    EXPECT_EQ(shadow.image(), "makeup/eyeshadow/5.png");
    EXPECT_FLOAT_EQ(shadow.getPercentageTransparent(), 1);
    dragTip(2, 2, across(230, 560, 530));
    EXPECT_LT(shadow.getPercentageTransparent(), 0.99f);
    EXPECT_EQ(state()["colours"]["eyeshadow"], 5);
}

TEST_F(MakeupTools, TheMascaraPaletteHasNoDefaultThePencilPaintsHerOwnBrows) {
    G::session.characterId = 2;
    enter();
    MakeupScratchLayer& lashes = layer(FaceTags::lashes);
    tapTool(3, 4);
    pick(6);
    EXPECT_EQ(lashes.image(), "makeup/eyelash/6.png");
    tapTool(3, 2);
    EXPECT_EQ(layer(FaceTags::eyeliner).image(), "makeup/eyeline/1.png");
    tapTool(3, 4);
    EXPECT_EQ(state()["sidebar"]["category"], "mascara");
    EXPECT_EQ(lashes.image(), "makeup/eyelash/6.png") << "nothing picked, and no default";
    tapTool(3, 3);
    EXPECT_EQ(lashes.image(), "makeup/eyelash/6.png");

    // The pencil with nothing picked: her own brows, painted in.
    MakeupScratchLayer& brows = layer(FaceTags::brows);
    ASSERT_TRUE(brows.scratchOut);
    tapTool(2, 1);
    EXPECT_FALSE(brows.scratchOut);
    EXPECT_EQ(brows.image(), "makeup/eyebrow/22.png");
    EXPECT_LT(brows.getPercentageTransparent(), 0.95f) << "what was drawn stays";
}

// A lipstick is its own palette: a pick colours the lipstick layer and the lipstick itself; the
// stroke paints the lips and reports the layer's fraction; the page's cotton pad wipes it off.
TEST_F(MakeupTools, LipstickPaintsTheLipsAndThePadWipesItOff) {
    testing_app::LogCapture log;
    enter();
    MakeupScratchLayer& lipstick = layer(FaceTags::lipstick);
    tapTool(5, 1);
    EXPECT_EQ(lipstick.image(), "makeup/lipstick/normal/single/1.png") << "the lipstick's default";
    EXPECT_FALSE(lipstick.scratchOut);
    pick(7);
    EXPECT_TRUE(shows(tool(5, 1).normalSprite().get(), "makeup/lipstick/normal/tools/single/7.png"));
    // Her own lips (girl 2: lipstick 7) until a stroke brings another colour in.
    const Vec2 mid{388, 413};
    auto colour = [&](int n) {
        return imagePixel("makeup/lipstick/normal/single/" + std::to_string(n) + ".png", {320, 385}, mid);
    };
    const engine::Color4B own = colour(7);
    int other = 1;
    while (other < 12 && distance(colour(other), own) < 80) ++other;
    ASSERT_GE(distance(colour(other), own), 80);
    pick(other);
    EXPECT_EQ(lipstick.image(), "makeup/lipstick/normal/single/" + std::to_string(other) + ".png");
    const engine::Color4B picked = colour(other);
    EXPECT_LT(distance(surfacePixel(lipstick, mid), own), 12);
    dragTip(5, 1, acrossLips());
    EXPECT_LT(distance(surfacePixel(lipstick, mid), picked), 12);
    const float painted = lipstick.getPercentageTransparent();
    char line[64];
    std::snprintf(line, sizeof line, "%.2f transparent of scratch layer", painted);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), line), log.lines.end()) << line;

    dragTip(5, 5, acrossLips());
    EXPECT_GT(lipstick.getPercentageTransparent(), painted + 0.02f);
    EXPECT_LT(surfacePixel(lipstick, mid).a, 110) << "wiped";
    EXPECT_TRUE(shows(*face().part(FaceTags::lips), makeup_face::lipsImage(2)));
}

// The eye-area pad wipes drawn brows and shadow and leaves the girl's own brows where it passed.
TEST_F(MakeupTools, TheEyeAreaPadLeavesHerOwnBrows) {
    G::session.characterId = 1;
    enter();
    MakeupScratchLayer& brows = layer(FaceTags::brows);
    const std::vector<Vec2> path = across(240, 540, 614);
    tapTool(2, 1);
    pick(12);
    dragTip(2, 1, path);
    // Points on the path where her own brows are solid and the colour shows instead.
    std::vector<Vec2> points;
    for (float x = 250; x <= 530; x += 10) {
        const Vec2 p{x, 614};
        const engine::Color4B own = imagePixel("makeup/eyebrow/21.png", {224, 574}, p);
        if (own.a == 255 && distance(surfacePixel(brows, p), own) > 60) points.push_back(p);
    }
    ASSERT_GE(points.size(), 4u) << "the colour shows on her brows";
    dragTip(2, 5, path);
    EXPECT_EQ(brows.image(), "makeup/eyebrow/21.png");
    // Her brows again, a little thinner where the pad's wider wipe was not all painted back.
    for (const Vec2& p : points) {
        const engine::Color4B shown = surfacePixel(brows, p);
        const int toOwn = distance(shown, imagePixel("makeup/eyebrow/21.png", {224, 574}, p));
        EXPECT_LT(toOwn, 80) << p.x;
        EXPECT_GT(distance(shown, imagePixel("makeup/eyebrow/12.png", {224, 574}, p)), 2 * toOwn) << p.x;
        EXPECT_GT(shown.a, 200) << p.x;
    }
}

TEST_F(MakeupTools, TheFirstTouchOfThreeToolsSpeaksOnce) {
    enter();
    for (int round = 0; round < 2; ++round) {
        tapTool(1, 1);
        tapTool(2, 1);
        tapTool(2, 2);
    }
    EXPECT_EQ(plays("sfx/makeup/2 - Tarvennet is so much fun.mp3"), 1);
    EXPECT_EQ(plays("sfx/makeup/3 - Tossing pillow is my favorite part.mp3"), 1);
    EXPECT_EQ(plays("sfx/makeup/4 - eye shadow is really important.mp3"), 1);
}

TEST_F(MakeupTools, AThirdPickOnAPaletteSpeaksAndItsBrushHops) {
    const std::vector<std::string> paletteLines = {"sfx/makeup/2 - It's.mp3",
                                                   "sfx/makeup/3 - Vow,that's a pretty makeup.mp3",
                                                   "sfx/makeup/4- yeah thats my style.mp3",
                                                   "sfx/makeup/5 - Forest protection.mp3",
                                                   "sfx/makeup/6 - Fabulous.mp3",
                                                   "sfx/makeup/7 - Wow~.mp3",
                                                   "sfx/makeup/8 - awesome.mp3",
                                                   "sfx/makeup/9 - that's cool!.mp3",
                                                   "sfx/makeup/10 - that's amazing.mp3",
                                                   "sfx/makeup/11 - gorgious.mp3",
                                                   "sfx/makeup/12 - Perfect!.mp3"};
    enter();
    showPage(4);
    const float rest = tool(4, 2).getPositionY();
    host->tap(centreOf(tool(4, 1)));
    host->advance(0.25);
    EXPECT_GT(tool(4, 2).getPositionY(), rest + 10) << "the blusher brush hops";
    host->advance(0.5);
    audio->clearCalls();
    for (int item : {2, 4, 6, 8}) pick(item);
    int spoken = 0;
    for (const std::string& line : paletteLines) spoken += plays(line);
    EXPECT_EQ(spoken, 1);
    EXPECT_EQ(G::session.paletteColours.blusher, 8);
    EXPECT_EQ(layer(FaceTags::blusher).image(), "makeup/blusher/normal/8.png");
}

}  // namespace
