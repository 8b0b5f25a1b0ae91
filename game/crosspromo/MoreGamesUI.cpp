/*
 * Builds the More Games button and joins its parts: the cycle decides when an icon is due and
 * calls showIcon, which swaps the normal-state sprite, while the setState override holds the
 * button to the size of the base image. Touches reach onClick, which opens the dialog or a message
 * box depending on the catalogue. createButton must finish the setup, since the constructor alone
 * sets neither baseSize nor the click handler.
 */
#include "game/crosspromo/MoreGamesUI.h"

#include "engine/nodes/Sprite.h"
#include "game/bridges/utils/Utils.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/crosspromo/MoreGamesDialog.h"
#include "game/widgets/Popup.h"

namespace game {

namespace MoreGamesUI {

// data has been moved away by the time cycle is built, so cycle takes the catalogue member, which
// is declared earlier and therefore initialised first.
MoreGamesButton::MoreGamesButton(std::shared_ptr<MoreGamesData> data, std::optional<bool> hide,
                                 std::optional<double> checkInterval, std::optional<double> revolveInterval)
    : catalogue(std::move(data)),
      hideBanner(hide),
      cycle(
          catalogue, [this](const MoreGamesData::Entry* entry) { showIcon(entry); }, checkInterval,
          revolveInterval) {}

MoreGamesButton::~MoreGamesButton() = default;

MoreGamesButton::Ptr createSharedButton(std::optional<bool> hideBanner) {
    if (!G::moreGamesData) return nullptr;
    return createButton(G::moreGamesData, hideBanner);
}

MoreGamesButton::Ptr createButton(std::shared_ptr<MoreGamesData> catalogue, std::optional<bool> hideBanner,
                                  std::optional<double> checkInterval,
                                  std::optional<double> revolveInterval) {
    if (!catalogue) throw G::GameError("MoreGamesUI.createButton: no catalogue");
    auto button =
        engine::make<MoreGamesButton>(std::move(catalogue), hideBanner, checkInterval, revolveInterval);
    // The order matters: the base image has to be in place before it can be measured, and setState
    // only fixes the size once baseSize is known.
    button->setStateSprite(kBaseImage, "normal");
    button->baseSize = button->normalSprite()->getContentSize();
    button->setState("normal");
    button->touchSound = kTouchSound;
    button->minClickInterval = 1;
    button->doClickHandlerOnTouchEnded = true;
    // The handler captures nothing and gets the button as self, so the button holds no owning
    // reference to itself; the cast holds because the handler is set on a MoreGamesButton.
    button->clickHandler = [](ButtonLayer& self) { static_cast<MoreGamesButton&>(self).onClick(); };
    return button;
}

std::shared_ptr<engine::Sprite> MoreGamesButton::iconFrame() const {
    return std::dynamic_pointer_cast<engine::Sprite>(getChildByTag(kIconFrameTag));
}

void MoreGamesButton::onEnter() {
    ButtonLayer::onEnter();
    cycle.onEnter();
}

void MoreGamesButton::onExit() {
    cycle.onExit();
    ButtonLayer::onExit();
}

void MoreGamesButton::setState(const std::string& name) {
    ButtonLayer::setState(name);
    if (baseSize.width <= 0 || baseSize.height <= 0) return;
    setContentSize(baseSize);
    if (SpritePtr shown = getStateSprite(name)) shown->setPosition(baseSize.width / 2, baseSize.height / 2);
}

std::shared_ptr<engine::Sprite> MoreGamesButton::makeIconFrame() {
    if (std::shared_ptr<engine::Sprite> frame = iconFrame()) return frame;
    auto frame = engine::Sprite::create(kIconFrameImage);
    if (!frame) throw G::GameError(std::string("MoreGamesUI: no icon frame ") + kIconFrameImage);
    frame->setPosition(baseSize.width / 2, baseSize.height / 2);
    frame->setVisible(false);
    addChild(frame, kIconFrameZ, kIconFrameTag);
    return frame;
}

void MoreGamesButton::revolveMoreGamesIcons() {
    makeIconFrame();
    cycle.revolveMoreGamesIcons();
}

// The cycle's revolve (from the check timer, or from revolveMoreGamesIcons) shows its first icon at
// once: the frame is made then if the button has none yet.
void MoreGamesButton::showIcon(const MoreGamesData::Entry* entry) {
    std::shared_ptr<engine::Sprite> frame = makeIconFrame();
    if (!entry) {
        // Nothing to show: the current image stays.
        frame->setVisible(false);
        return;
    }
    SpritePtr icon = catalogue->iconSprite(*entry);
    if (!icon) {
        // No cached icon for this one: the base image, without the frame.
        setStateSprite(kBaseImage, "normal");
        frame->setVisible(false);
        return;
    }
    const engine::Size s = icon->getContentSize();
    // A 200 wide icon on a 100 wide base image gets 0.9 * 100 / 200 = 0.45 and shows 90 wide. An
    // empty size falls back to 1 to avoid dividing by zero. The frame below takes the same
    // factors, not the same final size.
    const float sx = s.width > 0 ? kIconShare * baseSize.width / s.width : 1;
    const float sy = s.height > 0 ? kIconShare * baseSize.height / s.height : 1;
    icon->setScale(sx, sy);
    setStateSprite(icon, "normal");
    frame->setScale(sx, sy);
    frame->setVisible(true);
}

void MoreGamesButton::onClick() {
    Layer* layer = &G::outermostLayer(*this);

    if (catalogue->isReady()) {
        // The popup's function holds its own reference, so the catalogue stays alive even if the
        // button goes first.
        std::shared_ptr<MoreGamesData> data = catalogue;
        G::showPopup([data](G::PopupClose close) { return createMoreGames(std::move(close), data); }, *layer,
                     hideBanner);
    } else {
        Utils::sharedUtils()->messageBox("More Games", "Downloading More Games! Please try again later.",
                                         "Ok", {});
    }
}

}  // namespace MoreGamesUI

}  // namespace game
