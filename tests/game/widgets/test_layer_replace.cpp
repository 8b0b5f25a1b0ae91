// Replacing operations on single widget instances.
#include <gtest/gtest.h>

#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"

namespace {

TEST(Replace, ReplacementRunsFirstAndCanCallTheClassVersion) {
    auto layer = Layer::create();
    int calls = 0;
    layer->touchBeganHandler = [](Layer&, float, float) -> std::optional<bool> { return false; };
    layer->replace<&Layer::onTouchBegan>([&](Layer& self, float x, float y) {
        ++calls;
        return !self.Layer::onTouchBegan(x, y);
    });
    EXPECT_TRUE(layer->onTouchBegan(1, 2));
    EXPECT_EQ(calls, 1);
    layer->restore<&Layer::onTouchBegan>();
    EXPECT_FALSE(layer->onTouchBegan(1, 2));
    EXPECT_EQ(calls, 1);
}

TEST(Replace, SelfMayBeTheDerivedClass) {
    auto button = ButtonLayer::create();
    std::string seen;
    button->replace<&ButtonLayer::onTouchBegan>([&](ButtonLayer& self, float x, float y) {
        seen = "button";
        return self.Layer::onTouchBegan(x, y);
    });
    button->replace<&ButtonLayer::setState>([&](ButtonLayer& self, const std::string& name) {
        seen += " " + name;
        self.ButtonLayer::setState(name);
    });
    EXPECT_TRUE(button->isReplaced<&Layer::onTouchBegan>());
    EXPECT_TRUE(button->onTouchBegan(0, 0));
    button->setState("normal");
    EXPECT_EQ(seen, "button normal");
}

}  // namespace
