/*
 * Builds the screen on which a partner is chosen: a fitted background with up to two corner
 * buttons and a carousel of boys over the whole canvas. The building is done first and the opening
 * turn is started on entering, so the carousel must exist by then. A chosen figure comes back
 * through a callback, and its partner number is handed on as the argument of the next scene.
 */
#include "game/scenes/scene_characters.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include "game/base/common.h"
#include "game/benches/config_charactersrevolver.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_characters {
namespace {

using config_charactersrevolver::CharacterFigure;
using config_charactersrevolver::CharactersRevolver;

constexpr kit::Entry kEntry{
    .module = kModuleName,
    .banner = kit::Banner::hideOnAndroid,
    // From the map the hub music goes on; from the show it starts again.
    .music = {kMusic, kit::Music::unlessFlag, &G::HandOverFlags::characterSceneFromMap}};

constexpr const char* kClickSound = "sfx/common/menu-item-click.mp3";
// The carousel spans the canvas and so lies under the buttons as well. They need both the higher
// z, to be seen, and the higher priority, to get their taps before it does.
constexpr int kButtonZ = 110, kButtonPriority = 100;
constexpr int kCarouselZ = 10, kCarouselPriority = 0;
constexpr float kMargin = 14;

class CharactersLayer : public kit::Root<SpriteLayer>, public kit::Reporting, public kit::BackAction {
  public:
    using Root::Root;
    void build() override;
    nlohmann::ordered_json sceneState() const override;
    // Escape: what the back button does.
    void onBack() override { goBack(); }

  protected:
    void enter() override;

  private:
    void onChosen(CharacterFigure& figure);
    void goBack() { kit::leave(*this, {.to = kit::Destination::map, .mode = scene_loading::crossPromote}); }

    // Set by build(); enter() and sceneState() use it without a check.
    CharactersRevolver::Ptr carousel_;
};

void CharactersLayer::build() {
    kit::showFitted(
        *this,
        G::byOrientation(G::byDeviceClass("characters/i4.png", "characters/i5.png", "characters/ip.png"),
                         G::byDeviceClass("characters/landscape/i4.png", "characters/landscape/i5.png",
                                          "characters/landscape/ip.png")));
    // The top-left corner of the visible area, in this layer.
    const engine::Vec2 topLeft = convertToNodeSpace(
        {G::device.visibleOrigin.x, G::device.visibleOrigin.y + G::device.visibleSize.height});
    // The lower edge shared by both buttons. With the visible top at 960 it is 840, or 820 on
    // Android, and a button 80 high is then centred at 880 (860).
    const float bottom = topLeft.y - (G::device.isAndroid ? 140 : 120);

    auto back = ButtonLayer::create(std::string(kBackImage));
    // The arrow of the pack points forward; here it leads back.
    if (auto sprite = back->getSprite()) sprite->setFlippedX(true);
    back->touchSound = kClickSound;
    const engine::Size b = back->getContentSize();
    back->setPosition(topLeft.x + kMargin + b.width / 2, bottom + b.height / 2);
    back->clickHandler = [this](ButtonLayer&) { goBack(); };
    addChild(back, kButtonZ, kBackButtonTag);
    addToTouchResponders(back, kButtonPriority);

    // There may be no such button; the back button then stands alone, and nothing else depends on
    // it.
    if (Layer::Ptr more = MoreGamesUI::createSharedButton()) {
        const engine::Size s = more->getContentSize();
        // Placed by its centre, one margin to the right of the back button. From a left edge of 0,
        // a back button 100 wide is centred at 64 and ends at 114; a More Games button 80 wide
        // starts at 128 and is centred at 168.
        more->setPosition(back->getPositionX() + b.width / 2 + kMargin + s.width / 2, bottom + s.height / 2);
        addChild(more, kButtonZ, kMoreGamesTag);
        addToTouchResponders(more, kButtonPriority);
    }

    // The carousel covers the canvas, in this layer's units.
    const float scale = getScale() > 0 ? getScale() : 1;
    // The size is divided by this layer's scale because the carousel is its child and is scaled
    // along with it: at scale 2, a canvas 640 wide needs 320 units. A scale of 0 or less counts as
    // 1, which keeps the division valid.
    carousel_ = config_charactersrevolver::createCharactersRevolver(
        [this](CharacterFigure& figure) { onChosen(figure); },
        engine::Size{G::device.canvasSize.width / scale, G::device.canvasSize.height / scale});
    const float lower = G::phoneOrTablet(0.0f, 20.0f);
    // The drop is subtracted after the conversion, so it is measured in this layer's units.
    carousel_->setPosition(convertToNodeSpace(G::device.canvasCenter) - engine::Vec2{0, lower});
    addChild(carousel_, kCarouselZ, kCarouselTag);
    addToTouchResponders(carousel_, kCarouselPriority);
}

void CharactersLayer::enter() {
    // Switched off before the turn begins, so that no finger can turn the carousel or choose a boy
    // while it revolves.
    carousel_->isTouchEnabled = false;
    carousel_->revolve360(kEntryTurnTime);
}

void CharactersLayer::onChosen(CharacterFigure& figure) {
    const int partner = figure.partner();
    G::log("character %d chosen", partner);
    G::log("characterid your choice  == %d", partner);
    kit::leave(*this, {.to = kit::Destination::boyDress, .argument = partner});
}

nlohmann::ordered_json CharactersLayer::sceneState() const {
    nlohmann::ordered_json angles = nlohmann::ordered_json::array();
    // Two decimals; an angle just short of 360 shows as 0.
    for (const CharacterFigure::Ptr& figure : carousel_->characters)
        angles.push_back(
            config_charactersrevolver::wrapAngle(std::round(figure->revolvingAngle * 100) / 100));
    const CharacterFigure& front = *carousel_->findCenteredCharacter().figure;
    return {{"angles", angles}, {"front", front.partner()}, {"nameShown", front.nameShown}};
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<CharactersLayer>(kEntry);
}

}  // namespace scene_characters

}  // namespace game
