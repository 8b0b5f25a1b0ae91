/*
 * Checks the rectangle computed for a node and the saving of a node as a JPEG. Saving has two
 * halves: the call itself draws the node and restores its placement, while the result reaches the
 * callback later through the shared AtomicFileWriter. The tests therefore look at the state before
 * and after finish().
 */
#include <gtest/gtest.h>

#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TempFolder.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/render/Image.h"
#include "game/base/AppTestSupport.h"
#include "game/base/common.h"

using namespace game;

namespace {

using testing_app::Device;

class ScreenOperationsTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::shared().setWritablePath(folder.path());
    }
    void TearDown() override { GameTest::TearDown(); }
    testing_io::TempFolder folder;
};

TEST_F(ScreenOperationsTest, NodeRectIsTheContentSizeCentredOnThePosition) {
    auto node = engine::ColorLayer::create({255, 0, 0, 255}, 100, 40);
    node->setPosition({300, 200});
    node->setScale(3);  // ignored
    node->setRotation(30);
    // Half the content size is taken off the position: 300 - 50 = 250 and 200 - 20 = 180.
    EXPECT_EQ(G::nodeRect(*node), engine::Rect(250, 180, 100, 40));
}

// The picture covers the canvas in device pixels: on an iPad-class frame (scale factor 0.5) a node
// drawn at scale 2 fills twice its design size, centred, and its placement is put back afterwards.
TEST_F(ScreenOperationsTest, SavesTheNodeAsACanvasSizedJpegAndRestoresIt) {
    G::DeviceReport ipad;
    ipad.frameSize = {1536, 2048};
    ipad.visibleSize = {768, 1024};  // design units
    G::detectDevice(ipad);
    G::setDesignResolutionSize(768, 1024);
    // 768 / 1536 and 1024 / 2048 both give 0.5; the pixel positions below rest on this factor.
    ASSERT_FLOAT_EQ(G::device.canvasScaleFactor, 0.5f);

    auto node = engine::ColorLayer::create({255, 0, 0, 255}, 200, 100);
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition({12, 34});
    node->setScale(0.75f);

    // A list rather than a single value, so that a callback that runs twice is noticed.
    std::vector<std::optional<std::string>> saved;
    G::saveImageFile(*node, "screenshot.jpg",
                     [&](const std::optional<std::string>& p) { saved.push_back(p); });
    // The placement is back at once; the file comes from the writer.
    EXPECT_EQ(node->getPosition(), engine::Vec2(12, 34));
    EXPECT_TRUE(saved.empty());
    // The callback writes to saved by reference, so the writer has to finish while that list is
    // still alive.
    engine::AtomicFileWriter::shared().finish();
    ASSERT_EQ(saved.size(), 1u);
    const std::optional<std::string>& path = saved[0];
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, engine::FileUtils::shared().writablePath() + "screenshot.jpg");
    EXPECT_EQ(node->getPosition(), engine::Vec2(12, 34));
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.75f);

    auto image = engine::loadImage(*path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 1536);
    EXPECT_EQ(image->height(), 2048);
    // Red inside the 400 x 200 pixel rectangle around the centre, black (JPEG has no alpha) outside.
    struct Probe {
        // The red area spans x 568 to 968 and y 924 to 1124. The corner probes lie 10 pixels
        // inside it and the black ones 20 outside, which with the loose colour limits leaves room
        // for JPEG loss at the edges.
        int x, y;
        bool red;
    } probes[] = {{768, 1024, true},
                  {768 - 190, 1024 - 90, true},
                  {768 + 190, 1024 + 90, true},
                  {768 - 220, 1024, false},
                  {768, 1024 + 120, false}};
    for (const auto& p : probes) {
        engine::Color4B c = image->pixel(p.x, p.y);
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        if (p.red) {
            EXPECT_GT(c.r, 230);
            EXPECT_LT(c.g, 30);
        } else {
            EXPECT_LT(c.r, 30);
        }
    }
}

TEST_F(ScreenOperationsTest, RefusedNameGivesAbsentAndWritesNothing) {
    testing_app::runAs(Device::iphone5);
    G::setDesignResolutionSize(640, 1136);
    auto node = engine::ColorLayer::create({255, 0, 0, 255}, 10, 10);
    testing_app::LogCapture log;
    std::vector<std::optional<std::string>> saved;
    // A parent path, an empty name and a subfolder are each refused.
    for (const char* name : {"../escape.jpg", "", "a/b.jpg"})
        G::saveImageFile(*node, name, [&](const std::optional<std::string>& p) { saved.push_back(p); });
    EXPECT_TRUE(saved.empty()) << "never inside the call";
    engine::AtomicFileWriter::shared().finish();
    // A refusal is reported as late as a success: one absent path and one log line for each name.
    EXPECT_EQ(saved, (std::vector<std::optional<std::string>>(3, std::nullopt)));
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
