/*
 * Builds the More Games popup as a tree of layers: a dim backdrop, a panel on it, and on the panel
 * a close button with either a "Coming Soon..." label or a list of game rows. The catalogue's
 * entries are read once, while the popup is built, so a refresh that ends later does not change a
 * popup already made. Taps on a row reach its get button through passTapToGetButton, which finds
 * it by tag. The button then asks the parental gate before it hands the entry's position to the
 * catalogue.
 */
#include "game/crosspromo/MoreGamesDialog.h"

#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/base/DeviceProfile.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/widgets/ParentalGate.h"

namespace game {

namespace MoreGamesUI {
namespace {

constexpr const char* kCloseImage = "moregames/close.png";
constexpr const char* kIconFrameImage = "moregames/6.png";
constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr const char* kGetSound = "sfx/common/bottom icon click.mp3";
constexpr const char* kComingSoon = "Coming Soon...";
// kPanelZ orders children of the backdrop; the other two order children of the panel, where the
// close button lies above the list.
constexpr int kPanelZ = 1, kCloseZ = 2, kListZ = 1;
constexpr int kClosePriority = 10;

// "moregames/DOV/" or "moregames/DOV/landscape/", then "iphone/" or "ipad/".
std::string artFolder() {
    std::string folder = "moregames/" + G::brandCode() + "/";
    if (G::device.isOrientationLandscape) folder += "landscape/";
    return folder + G::phoneOrTablet("iphone/", "ipad/");
}

// The rows' spacing: in landscape the rows are lower and closer, so that three show whole.
float rowSpacing() {
    return G::byOrientation(30.0f, 20.0f);
}

engine::Size listSize() {
    if (G::device.isOrientationLandscape)
        return G::phoneOrTablet(engine::Size{883, 430}, engine::Size{794, 500});
    return G::phoneOrTablet(engine::Size{520, 700}, engine::Size{588, 830});
}

// A tap on the row, passed to its get button when the release point lies on it.
void passTapToGetButton(Layer& row, float x, float y) {
    auto get = std::dynamic_pointer_cast<ButtonLayer>(row.getChildByTag(kMoreGamesRowGetTag));
    if (!get) return;
    get->isTouchEnabled = true;
    if (!get->touchHit(x, y)) return;
    // Began and ended at the same point replay a whole tap, so the button goes through its own
    // press and release handling.
    get->onTouchBegan(x, y);
    get->onTouchEnded(x, y);
}

SpriteLayer::Ptr createRow(const std::string& folder, const MoreGamesData::Entry& entry,
                           const std::shared_ptr<MoreGamesData>& catalogue) {
    SpriteLayer::Ptr row = SpriteLayer::create(folder + "entry.png");
    const engine::Size size = row->getContentSize();

    // Without an icon the name starts further left but keeps the height it has beside an icon 96
    // high, 48 being half of that.
    float iconWidth = 0, iconTop = size.height / 2 + 7 + 48;
    // This call can change the catalogue: a cached file that no longer loads is deleted and its
    // entry loses the icon. The loop over the rows is unaffected, since it runs on a copy of the
    // entries.
    if (std::shared_ptr<engine::Sprite> icon = catalogue->iconSprite(entry)) {
        const engine::Size s = icon->getContentSize();
        iconWidth = s.width;
        iconTop = size.height / 2 + 7 + s.height / 2;
        const engine::Vec2 centre{20 + s.width / 2, size.height / 2 + 7};
        icon->setPosition(centre);
        row->addChild(icon, 1, kMoreGamesRowIconTag);
        auto frame = engine::Sprite::create(kIconFrameImage);
        if (frame) {
            frame->setPosition(centre);
            row->addChild(frame, 2, kMoreGamesRowFrameTag);
        }
    }

    // The 60 is three margins of 20: before the icon, after it, and at the right edge. A row 500
    // wide with an icon of 96 gives a box of 344, from 136 to 480.
    const engine::Size box{size.width - iconWidth - 60, 96};
    auto name = engine::Label::create(entry.name, G::kGameFont, 32, box, engine::TextAlign::Left,
                                      engine::VerticalAlign::Top);
    name->setTextColor({0, 0, 0, 255});
    name->setPosition(20 + iconWidth + 20 + box.width / 2, iconTop - box.height / 2);
    row->addChild(name, 3, kMoreGamesRowNameTag);

    ButtonLayer::Ptr get = ButtonLayer::create(folder + "free.png");
    get->touchSound = kGetSound;
    const engine::Size g = get->getContentSize();
    get->setPosition(size.width - 20 - g.width / 2, 22 + g.height / 2);
    // The handler holds the catalogue itself, which therefore lives at least as long as the
    // button, but only the position of the entry, which is looked up on the click.
    get->clickHandler = [catalogue, position = entry.position](ButtonLayer& button) {
        // The game's page and its click ping leave the game: a grown-up asks for them.
        std::weak_ptr<engine::Node> weak = button.shared_from_this();
        G::behindParentalGate(button, [catalogue, position, weak] {
            // The row may be gone by the time the gate is passed. The owner is then null, and the
            // delayed open runs on the catalogue's clock node instead.
            std::shared_ptr<engine::Node> owner = weak.lock();
            catalogue->clickEntry(position, owner.get());
        });
    };
    row->addChild(get, 4, kMoreGamesRowGetTag);
    return row;
}

}  // namespace

SpriteLayer::Ptr createMoreGames(G::PopupClose close, const std::shared_ptr<MoreGamesData>& catalogue) {
    const std::string folder = artFolder();

    // 1. The dim backdrop.
    SpriteLayer::Ptr root = G::createDimBackdrop();
    const engine::Size canvas = root->getContentSize();

    // 2. The panel at the canvas centre.
    SpriteLayer::Ptr panel = SpriteLayer::create(folder + "bg.png");
    panel->setPosition(canvas.width / 2, canvas.height / 2);
    root->addChild(panel, kPanelZ, kMoreGamesPanelTag);
    root->addToTouchResponders(panel);
    const engine::Size p = panel->getContentSize();

    // 3. The close button on the panel's top-left corner.
    ButtonLayer::Ptr closeButton = ButtonLayer::create(kCloseImage);
    closeButton->touchSound = kCloseSound;
    closeButton->setTouchPriority(kClosePriority);
    const engine::Size c = closeButton->getContentSize();
    // Pushes the button 15 past the panel's left and top edges: 60 x 60 on a panel 800 high is
    // centred at (15, 785).
    closeButton->setPosition(c.width / 2 - 15, p.height - c.height / 2 + 15);
    closeButton->clickHandler = [close = std::move(close)](ButtonLayer&) {
        if (close) close();
    };
    panel->addChild(closeButton, kCloseZ, kMoreGamesCloseTag);
    panel->addToTouchResponders(closeButton);

    // 4. Nothing to show yet.
    const std::vector<MoreGamesData::Entry> entries =
        catalogue ? catalogue->entries() : std::vector<MoreGamesData::Entry>{};
    // Covers a null catalogue, one whose document has not arrived or failed to, and a document
    // without entries. No list is made in these cases.
    if (entries.empty()) {
        auto label = engine::Label::create(kComingSoon, "Marker Felt", G::phoneOrTablet(70.0f, 90.0f));
        label->setTextColor({255, 255, 255, 255});
        label->setPosition(p.width / 2, p.height / 2);
        panel->addChild(label, kCloseZ, kMoreGamesComingSoonTag);
        return root;
    }

    // 5. The list, centred on the panel (a little higher in portrait).
    const engine::Size ls = listSize();
    Sidebar::Ptr list = Sidebar::create(ls.width, ls.height, 0, rowSpacing(), true, true);
    list->setPosition(p.width / 2, p.height / 2 + (G::device.isOrientationLandscape ? 0 : 10));
    panel->addChild(list, kListZ, kMoreGamesListTag);
    panel->addToTouchResponders(list);

    // 6. Last to first: the first entry ends at the top.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        list->addSubLayer(createRow(folder, *it, catalogue), it->position, passTapToGetButton);
    return root;
}

}  // namespace MoreGamesUI

}  // namespace game
