// The More Games button and list dialog drawn for real, on a phone and an iPad-class tablet in
// portrait and landscape. Screenshots go to <build>/look/ (the button before the catalogue is ready
// and on its first two icons; the list dialog); pixel probes check what they show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MoreGamesUiFixture.h"
#include "engine/nodes/ColorLayer.h"
#include "game/crosspromo/MoreGamesDialog.h"
#include "game/crosspromo/MoreGamesUI.h"

using namespace game;

namespace {

using testing_mg::appEntry;
using testing_mg::appsDocument;
using testing_mg::Screen;

// Opaque, because both tests compare rendered pixels with this exact colour: directly around the
// button's icon, and darkened to 40% behind the dialog.
constexpr engine::Color4B kBackdrop{250, 226, 236, 255};

// Each test loops over the devices: device() sets the screen, stage() builds the scene for it,
// shot() renders and saves a frame, and at() probes that same frame. The order matters, since
// stage() places things by the canvas size and at() reads whatever was drawn last.
class MoreGamesLook : public testing_mg::MoreGamesUiTest {
  protected:
    void SetUp() override {
        MoreGamesUiTest::SetUp();
        std::filesystem::create_directories(dir);
        const char* names[] = {"Caf\\u00e9 Cupcakes", "Pony Ballet \\u00c9toile",
                               "Ni\\u00f1a's Garden Party with a name long enough to wrap onto a third line",
                               "Cr\\u00e8me Br\\u00fbl\\u00e9e Bakery", "Mermaid Lagoon"};
        std::vector<std::string> entries;
        for (int n = 1; n <= 5; ++n) {
            // The icon is served under the same file name that the entry's URL is built from; the
            // two must stay in step.
            serveSampleIcon(n, "game" + std::to_string(n) + ".png");
            entries.push_back(appEntry(names[n - 1], iconURL("game" + std::to_string(n) + ".png")));
        }
        serveCatalogue(appsDocument(entries));
        // Fetched only after the icons and the catalogue are being served. Every stage() of the
        // test then builds its button from this one data object.
        data = fetchReady();
        useRecordingBridge();
    }

    void stage() {
        const engine::Size canvas = G::device.canvasSize;
        root->addChild(engine::ColorLayer::create(kBackdrop, canvas.width, canvas.height), -1);
        button = MoreGamesUI::createButton(data, false);
        button->setPosition(canvas.width - 80, 80);
        root->addChild(button, 1);
        // Being a child only gets the button drawn; host->tap() in the list test relies on this
        // registration too.
        root->addToTouchResponders(button);
        host->step();
    }

    // Steps first, so the picture includes changes made since the last frame. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    void shot(const std::string& name) {
        host->step();
        ASSERT_TRUE(host->screenshot(dir + "/" + name + ".png"));
    }
    engine::Color4B at(engine::Vec2 p) const {
        const engine::Size canvas = G::device.canvasSize;
        // Scene y grows upwards, image rows downwards: on a canvas 960 high, y = 3 reads row 956.
        // A y equal to the height would give row -1, so probes stay inside the edges.
        return host->lastFrame().pixel(int(p.x), int(canvas.height - 1 - p.y));
    }
    // Compares channel by channel and ignores alpha.
    static bool near(engine::Color4B a, engine::Color4B b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    const std::string dir = TV_BINARY_DIR "/look";
    std::shared_ptr<MoreGamesData> data;
    MoreGamesUI::MoreGamesButton::Ptr button;
};

struct Device {
    const char* name;
    Screen screen;
    bool landscape;
};
constexpr Device kDevices[] = {{"phone-portrait", Screen::phone, false},
                               {"phone-landscape", Screen::phone, true},
                               {"ipad-portrait", Screen::ipad, false},
                               {"ipad-landscape", Screen::ipad, true}};

TEST_F(MoreGamesLook, TheButtonRevolves) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        device(d.screen, d.landscape);
        stage();
        const std::string name = std::string("moregames-button-") + d.name;
        shot(name + "-base");
        const engine::Vec2 c = button->getPosition();
        const engine::Color4B base = at(c);
        host->advance(3.1);
        shot(name + "-icon1");
        // Kept to compare with the same spot after the next advance; the two sample icons must
        // differ there by more than the tolerance.
        const engine::Color4B first = at(c + engine::Vec2{0, -20});
        EXPECT_FALSE(near(at(c), base));
        host->advance(5);
        shot(name + "-icon2");
        EXPECT_FALSE(near(at(c + engine::Vec2{0, -20}), first));
        // Outside the 90% icon, the backdrop shows.
        EXPECT_TRUE(near(at(c + engine::Vec2{46, 46}), kBackdrop));
        // Children and touch responders are cleared separately, so the next device starts without
        // this one's button in either.
        root->removeAllChildren();
        root->removeAllTouchResponders();
    }
}

TEST_F(MoreGamesLook, TheListOnPhonesAndTablets) {
    for (const Device& k : kDevices) {
        SCOPED_TRACE(k.name);
        device(k.screen, k.landscape);
        stage();
        host->tap(button->getPosition());
        host->advance(0.4);
        shot(std::string("moregames-list-") + k.name);

        // The dim backdrop: 60% black over the scene in the corners.
        const engine::Color4B dim{uint8_t(kBackdrop.r * 102 / 255), uint8_t(kBackdrop.g * 102 / 255),
                                  uint8_t(kBackdrop.b * 102 / 255), 255};
        // 102/255 is the 40% that remains: 250, 226, 236 become 100, 90, 94 after integer
        // division.
        EXPECT_TRUE(near(at({3, 3}), dim, 4));
        EXPECT_TRUE(near(at({G::device.canvasSize.width - 3, G::device.canvasSize.height - 3}), dim, 4));
        // The first row is at the top of the list, inside the panel.
        Layer::Ptr dialog;
        // The dialog is recognised by its depth alone. If nothing sits there, or it is not a
        // Layer, the pointer stays null and the ASSERT ends the whole test, remaining devices
        // included.
        for (const auto& child : root->getChildren())
            if (child->getLocalZOrder() == 1000000) dialog = std::dynamic_pointer_cast<Layer>(child);
        ASSERT_NE(dialog, nullptr);
        auto panel = dialog->getChildByTag(MoreGamesUI::kMoreGamesPanelTag);
        auto list = std::dynamic_pointer_cast<Sidebar>(panel->getChildByTag(MoreGamesUI::kMoreGamesListTag));
        ASSERT_NE(list, nullptr);
        auto first = list->container->getChildByTag(1);
        const engine::Size rs = first->getContentSize();
        const engine::Vec2 top = first->convertToWorldSpace({rs.width / 2, rs.height});
        const engine::Size ps = panel->getContentSize();
        const engine::Vec2 panelTop = panel->convertToWorldSpace({ps.width / 2, ps.height});
        // Together the two checks put the row's top edge in the panel's upper half: with a panel
        // 800 high whose top is at 900, between 500 and 900.
        EXPECT_LT(top.y, panelTop.y);
        EXPECT_GT(top.y, panelTop.y - ps.height / 2);
        root->removeAllChildren();
        root->removeAllTouchResponders();
    }
}

}  // namespace
