// ButtonLayer: click timing, rest time, press cycle, state sprites and the class touch sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/widgets/ButtonLayer.h"
#include "widgets_support.h"

using namespace game;

namespace {

using namespace widgettest;

// Checks when a button clicks, what it shows and what it plays, mostly by sending touches through
// the host. Clicks are counted by the handler that button() sets, while dimming and sounds are
// read back from the calls that utils and audio have recorded. The tests move time on with
// host->advance, so a count can be read at a chosen moment of the press animation or of the rest
// time. The state sprite test sends no touches and works on the button directly. The class touch
// sound is shared by all buttons, so the test that sets it also resets it.
class ButtonTest : public WidgetTest {
  protected:
    // A 40 x 40 red button centred at (100, 100), counting its clicks.
    ButtonLayer::Ptr button() {
        // Red is the normal state and green the selected one, so a single pixel tells which sprite
        // is shown.
        auto b = ButtonLayer::create(sprite(40, 40, kRed), sprite(40, 40, kGreen));
        b->setPosition(100, 100);
        b->clickHandler = [this](ButtonLayer&) { ++clicks; };
        root->addChild(b);
        // Being a child gets the button drawn; touches reach it through the responder list, so it
        // needs both.
        root->addToTouchResponders(b);
        return b;
    }
    int dims(bool on) const {
        return int(std::count(utils->calls.begin(), utils->calls.end(),
                              std::string("setColorDim ") + (on ? "true" : "false")));
    }
    engine::Color4B pixel(Vec2 p) {
        // A step draws a new frame first, otherwise the pixel would show the button as it was
        // before the last change. Image rows count from the top, hence the flipped y.
        host->step();
        return host->lastFrame().pixel(int(p.x), int(kHeight - p.y));
    }
    int clicks = 0;
};

// The four numbers are running totals of clicks, not clicks per phase: at the press, 0.1 s later,
// 0.25 s after the press, and after the release.
struct TimingCase {
    bool animation, onEnded;
    int atBegan, afterTenth, afterAnimation, atEnded;
};

class ButtonTiming : public ButtonTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ButtonTiming, ClickComesOnBeganAfterTheAnimationAtOnceOrOnEnded) {
    const TimingCase& c = GetParam();
    auto b = button();
    b->enableOnTouchAnimation = c.animation;
    b->doClickHandlerOnTouchEnded = c.onEnded;
    host->touchBegan({100, 100});
    EXPECT_EQ(clicks, c.atBegan);
    host->advance(0.1);
    EXPECT_EQ(clicks, c.afterTenth);
    // At 0.1 s the animated button is near its largest size, 1.2; by 0.25 s it is back at 1.
    EXPECT_NEAR(b->getScale(), c.animation ? 1.2f : 1.0f, 0.03f);
    host->advance(0.15);
    EXPECT_EQ(clicks, c.afterAnimation);
    EXPECT_FLOAT_EQ(b->getScale(), 1);
    host->touchEnded({100, 100});
    EXPECT_EQ(clicks, c.atEnded);
}

// Without a click on release, the animation delays the click until it ends (0, 0, 1, 1), and with
// no animation the click comes at the press (1, 1, 1, 1). With a click on release, the animation
// makes no difference: both rows stay at 0 until the finger goes up.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonTiming,
                         ::testing::Values(TimingCase{true, false, 0, 0, 1, 1},
                                           TimingCase{false, false, 1, 1, 1, 1},
                                           TimingCase{true, true, 0, 0, 0, 1},
                                           TimingCase{false, true, 0, 0, 0, 1}));

TEST_F(ButtonTest, SecondTapDuringTheAnimationClicksAtOnce) {
    auto b = button();
    host->tap({100, 100});
    EXPECT_EQ(clicks, 0);
    // The first tap's animation is still running, so this press does not wait for one. It does not
    // cancel the pending click either, which is why the total reaches 2.
    host->tap({100, 100});
    EXPECT_EQ(clicks, 1);  // the second tap's click
    host->advance(0.25);
    EXPECT_EQ(clicks, 2);  // the first tap's, when its animation ended
    EXPECT_FLOAT_EQ(b->getScale(), 1);
    EXPECT_FALSE(b->isTouchAnimationRunning());
}

TEST_F(ButtonTest, ClickOnEndedWhereverTheFingerLeavesAndOnCancel) {
    auto b = button();
    b->doClickHandlerOnTouchEnded = true;
    // The finger ends far outside the button's 80..120 square, and the click still comes.
    host->drag({100, 100}, {300, 400}, 3);
    EXPECT_EQ(clicks, 1);
    host->touchBegan({100, 100});
    host->touchCancelled({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, RestsForMinClickIntervalAfterEachTouch) {
    auto b = button();
    // Without the animation the click comes at the press, so the counts can be read right after
    // each tap.
    b->enableOnTouchAnimation = false;
    b->minClickInterval = 3;
    b->touchSound = "sfx/common/arrow.mp3";
    host->tap({100, 100});
    EXPECT_EQ(clicks, 1);
    host->advance(2.9);
    host->tap({100, 100});  // not hit at all: no sound, no animation, no click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(plays("sfx/common/arrow.mp3"), 1);
    EXPECT_EQ(dims(true), 1);
    // Now 3.1 s after the first tap. The refused tap at 2.9 s did not start the rest again, or the
    // button would still be resting here.
    host->advance(0.2);
    host->tap({100, 100});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(plays("sfx/common/arrow.mp3"), 2);
}

TEST_F(ButtonTest, PressShowsTheSelectedStateDimmed) {
    auto b = button();
    b->enableAutoState = true;
    EXPECT_EQ(pixel({100, 100}).r, 255);
    host->touchBegan({100, 100});
    EXPECT_EQ(b->state, "selected");
    EXPECT_EQ(dims(true), 1);
    host->advance(0.3);
    // Full green although the button is dimmed: in this fixture the dimming is recorded as a call
    // and does not change the drawn pixels.
    EXPECT_EQ(pixel({100, 100}).g, 255);  // the green sprite
    EXPECT_EQ(pixel({100, 100}).r, 0);
    host->touchEnded({100, 100});
    EXPECT_EQ(b->state, "normal");
    EXPECT_EQ(dims(false), 1);
    EXPECT_EQ(pixel({100, 100}).r, 255);
}

TEST_F(ButtonTest, StateSpritesKeepPlaceZOrderAndVisibility) {
    auto fromFiles = ButtonLayer::create("dot-small.png", "dot-medium.png");
    EXPECT_EQ(fromFiles->getContentSize(), (engine::Size{32, 32}));
    EXPECT_EQ(fromFiles->selectedSprite()->getContentSize(), (engine::Size{64, 64}));

    auto b = ButtonLayer::create(sprite(40, 40, kRed), sprite(30, 30, kGreen));
    EXPECT_EQ(b->state, "normal");
    EXPECT_TRUE(b->normalSprite()->isVisible());
    EXPECT_FALSE(b->selectedSprite()->isVisible());
    // Until it is shown, the selected sprite keeps the normal sprite's centre, (20, 20), and not
    // the (15, 15) of its own size. Setting the state resizes the button to 30 x 30 and centres
    // the sprite in it.
    EXPECT_EQ(b->selectedSprite()->getPosition(), (Vec2{20, 20}));  // where the normal one is

    b->setState("selected");
    EXPECT_EQ(b->getContentSize(), (engine::Size{30, 30}));
    EXPECT_EQ(b->selectedSprite()->getPosition(), (Vec2{15, 15}));
    EXPECT_FALSE(b->normalSprite()->isVisible());

    // A state without a sprite leaves the button as it was.
    b->setState("disabled");
    EXPECT_EQ(b->state, "selected");
    EXPECT_EQ(b->getContentSize(), (engine::Size{30, 30}));

    auto oldNormal = b->normalSprite();
    // Place and z order are changed on the hidden normal sprite, so the replacement can only have
    // them from the sprite it replaces.
    oldNormal->setPosition(7, 8);
    b->reorderChild(oldNormal.get(), 3);
    auto newNormal = sprite(20, 20, kBlue);
    b->setStateSprite(newNormal, "normal");
    EXPECT_EQ(b->normalSprite(), newNormal);
    EXPECT_EQ(b->getSprite(), newNormal);
    EXPECT_EQ(newNormal->getPosition(), (Vec2{7, 8}));
    EXPECT_EQ(newNormal->getLocalZOrder(), 3);
    // The button is still in the selected state, so a new sprite for the normal state has to stay
    // hidden.
    EXPECT_FALSE(newNormal->isVisible());
    EXPECT_EQ(oldNormal->getParent(), nullptr);

    auto newSelected = sprite(30, 30, kRed);
    b->reorderChild(b->selectedSprite().get(), -2);
    b->setStateSprite(newSelected, "selected");
    EXPECT_EQ(newSelected->getLocalZOrder(), -2);
    EXPECT_TRUE(newSelected->isVisible());
    // The z order comes from the replaced sprite, but the place from the normal one: (7, 8), not
    // the old selected sprite's (15, 15).
    EXPECT_EQ(newSelected->getPosition(), (Vec2{7, 8}));
    EXPECT_EQ(b->getChildrenCount(), 2u);

    // Any state name works the same way.
    b->setStateSprite(sprite(10, 10, kGreen), "glowing");
    EXPECT_FALSE(b->getStateSprite("glowing")->isVisible());
    b->setState("glowing");
    EXPECT_TRUE(b->getStateSprite("glowing")->isVisible());
    EXPECT_FALSE(newSelected->isVisible());
    EXPECT_FALSE(newNormal->isVisible());
}

TEST_F(ButtonTest, ClassTouchSoundReachesOnlyButtonsMadeWhileItIsSet) {
    const std::string arrow = "sfx/common/arrow.mp3", camera = "sfx/common/camera.mp3";
    auto before = ButtonLayer::create();
    // A button takes the class value when it is created. Setting or resetting it later does not
    // reach buttons that already exist.
    ButtonLayer::classValues.defaultTouchSound = arrow;
    auto during = ButtonLayer::create();
    auto own = ButtonLayer::create();
    own->touchSound = camera;
    auto silent = ButtonLayer::create();
    silent->touchSound = "";
    ButtonLayer::classValues.defaultTouchSound.reset();
    auto after = ButtonLayer::create();

    EXPECT_FALSE(before->defaultTouchSound);
    EXPECT_EQ(during->defaultTouchSound, arrow);
    EXPECT_FALSE(after->defaultTouchSound);
    for (auto& b : {before, during, own, silent, after}) {
        // These buttons have no sprites and so no size of their own; without one the tap would
        // miss them. Each is removed after its tap, as they all share one place.
        b->setContentSize({40, 40});
        b->setPosition(100, 100);
        root->addChild(b);
        root->addToTouchResponders(b);
        host->tap({100, 100});
        root->removeChild(b);
    }
    EXPECT_EQ(plays(arrow), 1);
    EXPECT_EQ(plays(camera), 1);
    // Five taps and two sounds in all, so the other three buttons played nothing.
    EXPECT_EQ(audio->calls().size(), 2u);
}

// A button whose press animation is its own.
struct OwnAnimation : ButtonLayer {
    int* animations = nullptr;
    // The class animation is not called, and with it goes the click that comes at its end; the
    // test therefore expects no clicks.
    void onTouchAnimation() override { ++*animations; }
};

TEST_F(ButtonTest, ASubclassesAnimationRunsInsteadOfTheButtons) {
    int animations = 0;
    auto b = engine::make<OwnAnimation>();
    // Must be set before the first press, as the override writes through this pointer.
    b->animations = &animations;
    b->setStateSprite(sprite(40, 40, kRed), "normal");
    b->setState("normal");
    b->setPosition(100, 100);
    b->clickHandler = [this](ButtonLayer&) { ++clicks; };
    root->addChild(b);
    root->addToTouchResponders(b);
    b->touchSound = "sfx/common/arrow.mp3";
    host->tap({100, 100});
    host->advance(0.3);
    EXPECT_EQ(animations, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(plays("sfx/common/arrow.mp3"), 1);
}

}  // namespace
