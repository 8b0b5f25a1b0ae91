/*
 * Builds the menu's buttons, records for each type where it rests closed and open, and slides it
 * between the two. addVButton and addHButton go through addLine, which calls addButton and then
 * works out the button's slot; addMetaButton calls addButton directly. A tap runs from the
 * button's clickHandler to runHandler, which picks the instance's handler or the virtual method,
 * and then may close the menu. The tag lists and buttonPlaces are shared: expandMenu and closeMenu
 * walk the lists and read the places, so a button outside the lists never slides.
 */
#include "game/menus/MenuLayer.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "game/base/ErrorHandler.h"
#include "game/base/common.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/menus/config_popup.h"

namespace game {

namespace {

// Key of the delayed call by which closeMenu puts the menu button back to "normal"; opening or
// closing again cancels it by this key.
constexpr const char* kMenuNormalKey = "menuButtonNormal";
// On 92-unit art this gives 92 * 1.18 = 108.56, about 8.3 more on each side, which stays under the
// padding of 9. A larger scale or a smaller padding would let one button's hit box cover its
// neighbour's art.
constexpr float kButtonHitScale = 1.18f;

}  // namespace

MenuLayer::Ptr MenuLayer::create(const Options& options) {
    Ptr menu = engine::make<MenuLayer>();
    menu->setOptions(options);
    return menu;
}

// The class values are copied here, so changing them later leaves menus already made as they are.
MenuLayer::MenuLayer()
    : topLeftOffset(classValues.topLeftOffset),
      topRightOffset(classValues.topRightOffset),
      defaultClickSound(classValues.defaultClickSound) {
    touchThroughTransparent = true;
}

// Absent entries change nothing, so this can be called again on a finished menu; a null
// screenshotLayer therefore does not clear one set before. attributes runs last and sees the other
// entries already applied.
void MenuLayer::setOptions(const Options& o) {
    if (o.menuExpandSpeed) menuExpandSpeed = *o.menuExpandSpeed;
    if (o.defaultClickInterval) defaultClickInterval = *o.defaultClickInterval;
    if (o.needHideBannerAdOnPopup) needHideBannerAdOnPopup = *o.needHideBannerAdOnPopup;
    if (o.screenshotLayer) screenshotLayer = o.screenshotLayer;
    if (o.attributes) o.attributes(*this);
}

// Finds the child by its tag; the cast gives null both for no child and for a child that is not a
// ButtonLayer.
ButtonLayer::Ptr MenuLayer::getButton(int type) const {
    return std::dynamic_pointer_cast<ButtonLayer>(getChildByTag(type));
}

// --- buttons ---

ButtonLayer::Ptr MenuLayer::addButton(int type, const std::string& normal,
                                      const std::optional<std::string>& selected,
                                      const std::optional<std::string>& sound,
                                      std::optional<bool> closeMenuAfterClick, bool isFixed) {
    ButtonLayer::Ptr button;
    if (type == typeMorePage) {
        // The More Games button keeps its own press sound and click.
        button = MoreGamesUI::createSharedButton();
        if (!button) return nullptr;
    } else {
        // With only one picture there is no selected sprite, which is why the code below and
        // expandMenu ask for selectedSprite() before they set "selected".
        button = selected ? ButtonLayer::create(normal, *selected) : ButtonLayer::create(normal);
        button->enableAutoState = false;
        button->touchSound = sound ? *sound : defaultClickSound;
    }

    ButtonPlace place;
    place.closeMenuAfterClick = closeMenuAfterClick.value_or(true);
    place.isFixed = isFixed;

    // A menu made while the sound is already muted has to start with the muted picture; later
    // changes come through onSound.
    if (type == typeSound && button->selectedSprite() && G::sound.isSoundMute) button->setState("selected");

    const engine::Size size = button->getContentSize();
    const engine::Size menu = getContentSize();
    // The button's centre, measured from the menu's top-left corner. With insets 9 and 11, a 92 by
    // 92 button in a 640 by 960 menu rests at x = 9 + 46 = 55 and y = 960 - 11 - 46 = 903. addLine
    // and addMetaButton start from this place or replace it.
    place.closePosition = {topLeftOffset.x + size.width / 2, menu.height - topLeftOffset.y - size.height / 2};
    place.expandPosition = place.closePosition;
    button->setPosition(place.closePosition);

    // More Games gets no handler here, so a tap on it never reaches runHandler and
    // closeMenuAfterClick does not close the menu for it; the flag then only decides its rest time
    // below.
    if (type != typeMorePage) {
        // The click comes as the touch ends.
        button->doClickHandlerOnTouchEnded = true;
        button->clickHandler = [this, type](ButtonLayer&) {
            auto keep = shared_from_this();  // the handler may take the menu out of its scene
            runHandler(type);
            // Looked up only after the handler has run, so a place the handler changed or removed
            // counts as it is now.
            auto it = buttonPlaces.find(type);
            if (it != buttonPlaces.end() && it->second.closeMenuAfterClick) closeMenu(true);
        };
    }

    // A second button of the same type replaces the first. The old one must go before the new one
    // is added, since both carry the same tag and getButton searches by tag.
    if (ButtonLayer::Ptr old = getButton(type)) {
        removeFromTouchResponders(old);
        removeChild(old, true);
    }
    // A small finger that lands in the gap still hits: the hit box reaches just short of the
    // neighbours' (padding 9 against 92-unit art).
    button->touchHitScaleX = button->touchHitScaleY = kButtonHitScale;
    addChild(button, 1, type);
    addToTouchResponders(button, 1);
    // A button that is not fixed starts closed, and so untouchable, until expandMenu has brought
    // it to its open place.
    button->isTouchEnabled = isFixed;

    if (!place.closeMenuAfterClick) button->minClickInterval = defaultClickInterval;
    // Comes after the line above because it must win for the menu button: at the default speed it
    // rests 0.5 + 0.1 = 0.6 s, so a second tap cannot land while the slide of the first is still
    // running.
    if (type == typeMenu) button->minClickInterval = menuExpandSpeed + 0.1f;

    buttonPlaces[type] = place;
    return button;
}

// Adds a button and gives it the next slot of the column or row. Slots count from the corner where
// the menu button sits, so the order of the calls is the order on the screen.
ButtonLayer::Ptr MenuLayer::addLine(bool vertical, int type, const std::string& normal,
                                    const std::optional<std::string>& selected,
                                    const std::optional<std::string>& sound,
                                    std::optional<bool> closeMenuAfterClick, bool isFixed) {
    if (isMetaType(type)) return nullptr;
    std::vector<int>& tags = vertical ? vButtonTags : hButtonTags;
    // The size of the button added before it, for More Games when there is one.
    std::optional<engine::Size> previous;
    if (!tags.empty())
        if (ButtonLayer::Ptr b = getButton(tags.back())) previous = b->getContentSize();

    ButtonLayer::Ptr button = addButton(type, normal, selected, sound, closeMenuAfterClick, isFixed);
    if (!button) return nullptr;
    // Erasing from both lists first keeps a type listed once: adding it again moves it to the end,
    // or over to the other list. When addButton gave null the lists are left alone, so no slot
    // stays empty.
    std::erase(vButtonTags, type);
    std::erase(hButtonTags, type);
    tags.push_back(type);
    const int n = static_cast<int>(tags.size());

    const engine::Size size = type == typeMorePage && previous ? *previous : button->getContentSize();
    // The slot number times the step gives the open place. With 92-unit art and padding 9 the step
    // is 101, so the third column button opens 303 below the corner place; y grows upwards, hence
    // the minus.
    const float step = vertical ? size.height + vButtonPadding : size.width + hButtonPadding;
    const engine::Vec2 dir = vertical ? engine::Vec2{0, -step} : engine::Vec2{step, 0};

    ButtonPlace& place = buttonPlaces[type];
    place.expandPosition = place.closePosition + dir * static_cast<float>(n);
    if (isFixed) {
        // Fixed buttons stay in view while the menu is closed, so they get closed slots of their
        // own. A fixed button that is fifth in the column but the first fixed one rests 1 * 101 =
        // 101 below the corner and opens at 505.
        int& fixed = vertical ? vFixedButtons : hFixedButtons;
        ++fixed;
        place.closePosition = place.closePosition + dir * static_cast<float>(fixed);
        button->setPosition(place.closePosition);
    } else {
        reorderChild(button.get(), -n);
    }
    return button;
}

ButtonLayer::Ptr MenuLayer::addVButton(int type, const std::string& normal,
                                       const std::optional<std::string>& selected,
                                       const std::optional<std::string>& sound,
                                       std::optional<bool> closeMenuAfterClick, bool isFixed) {
    return addLine(true, type, normal, selected, sound, closeMenuAfterClick, isFixed);
}

ButtonLayer::Ptr MenuLayer::addHButton(int type, const std::string& normal,
                                       const std::optional<std::string>& selected,
                                       const std::optional<std::string>& sound,
                                       std::optional<bool> closeMenuAfterClick, bool isFixed) {
    return addLine(false, type, normal, selected, sound, closeMenuAfterClick, isFixed);
}

ButtonLayer::Ptr MenuLayer::addMetaButton(int type, const std::string& normal,
                                          const std::optional<std::string>& selected,
                                          const std::optional<std::string>& sound,
                                          std::optional<bool> closeMenuAfterClick) {
    if (!isMetaType(type)) return nullptr;
    ButtonLayer::Ptr button = addButton(type, normal, selected, sound, closeMenuAfterClick, true);
    // The menu button keeps the corner place from addButton. The result needs no null check, as
    // only More Games can come back null and it is no meta type.
    if (type == typeMenu) return button;
    const engine::Size size = button->getContentSize();
    const engine::Size menu = getContentSize();
    // Measured from the top-right corner: in a 640-wide menu with inset 4, a 92-wide forward
    // button is centred at 640 - 4 - 46 = 590, and backward one width and one padding further
    // left, at 489.
    engine::Vec2 at{menu.width - topRightOffset.x - size.width / 2,
                    menu.height - topRightOffset.y - size.height / 2};
    if (type == typeBackward) at.x -= size.width + hButtonPadding;
    ButtonPlace& place = buttonPlaces[type];
    // Both places are the same; these buttons are in neither tag list and do not slide.
    place.closePosition = place.expandPosition = at;
    button->setPosition(at);
    return button;
}

// --- open and close ---

void MenuLayer::slide(ButtonLayer& button, engine::Vec2 to, bool out, bool animated, bool enableOnArrival) {
    // Two slides must not pull at one button. Stopping an opening slide also drops the call at its
    // end that makes the button touchable, so a menu closed halfway does not become touchable
    // later.
    button.stopActionByTag(kSlideActionTag);
    if (!animated) {
        button.setPosition(to);
        if (enableOnArrival) button.isTouchEnabled = true;
        return;
    }
    engine::FiniteActionPtr move = engine::MoveTo::create(menuExpandSpeed, to);
    engine::FiniteActionPtr eased = out ? engine::FiniteActionPtr(engine::EaseBackOut::create(move))
                                        : engine::FiniteActionPtr(engine::EaseBackIn::create(move));
    // A plain pointer is enough, since the action runs on this same button; a shared one would
    // make the button hold itself through its own action.
    ButtonLayer* b = &button;
    engine::FiniteActionPtr action =
        enableOnArrival ? engine::FiniteActionPtr(engine::Sequence::create(
                              eased, engine::CallFunc::create([b] { b->isTouchEnabled = true; })))
                        : eased;
    action->setTag(kSlideActionTag);
    button.runAction(action);
}

// Hidden buttons are skipped and keep their place and touch state. isExpanded changes at once, not
// when the slides arrive.
void MenuLayer::expandMenu(bool animated) {
    for (const std::vector<int>* tags : {&hButtonTags, &vButtonTags}) {
        for (int type : *tags) {
            ButtonLayer::Ptr b = getButton(type);
            if (!b || !b->isVisible()) continue;
            slide(*b, buttonPlaces[type].expandPosition, true, animated, true);
        }
    }
    // If the menu was closed less than menuExpandSpeed ago, the call that resets its picture is
    // still waiting and would show "normal" on an open menu.
    unschedule(kMenuNormalKey);
    if (ButtonLayer::Ptr menu = getButton(typeMenu); menu && menu->selectedSprite())
        menu->setState("selected");
    isExpanded = true;
}

void MenuLayer::closeMenu(bool animated) {
    for (const std::vector<int>* tags : {&hButtonTags, &vButtonTags}) {
        for (int type : *tags) {
            ButtonLayer::Ptr b = getButton(type);
            if (!b || !b->isVisible()) continue;
            const ButtonPlace& place = buttonPlaces[type];
            // A rest time still running would make a closed button touchable again.
            if (!place.isFixed) b->unschedule("minClickInterval");
            b->isTouchEnabled = place.isFixed;
            slide(*b, place.closePosition, false, animated, false);
        }
    }
    unschedule(kMenuNormalKey);
    if (ButtonLayer::Ptr menu = getButton(typeMenu)) {
        if (animated) {
            // The weak pointer lets the menu button be replaced or removed before the delay is
            // over; the call then does nothing.
            std::weak_ptr<ButtonLayer> weak = menu;
            scheduleOnce(
                [weak] {
                    if (auto m = weak.lock()) m->setState("normal");
                },
                menuExpandSpeed, kMenuNormalKey);
        } else {
            menu->setState("normal");
        }
    }
    isExpanded = false;
}

// --- handlers ---

void MenuLayer::runHandler(int type) {
    const Handler* handler = type == typeForward    ? &forwardHandler
                             : type == typeBackward ? &backwardHandler
                             : type == typeReset    ? &resetHandler
                             : type == typeCamera   ? &screenshotHandler
                             : type == typeHome     ? &homeHandler
                                                    : nullptr;
    if (handler && *handler) return (*handler)(*this);
    switch (type) {
        case typeForward:
            return onForward();
        case typeBackward:
            return onBackward();
        case typeMenu:
            return onMenu();
        case typeSound:
            return onSound();
        case typeReset:
            return onReset();
        case typeCamera:
            return onScreenshot();
        case typeRateUs:
            return onRateUs();
        case typeHome:
            return onHome();
        default:
            return;
    }
}

void MenuLayer::onMenu() {
    if (isExpanded)
        closeMenu(true);
    else
        expandMenu(true);
}

void MenuLayer::onForward() {}

void MenuLayer::onBackward() {}

void MenuLayer::onSound() {
    // Worked out once before the call, so that the sound and the picture get the same new state.
    const bool mute = !G::sound.isSoundMute;
    G::soundMute(mute);
    if (ButtonLayer::Ptr b = getButton(typeSound)) b->setState(mute ? "selected" : "normal");
}

void MenuLayer::onScreenshot() {
    if (!screenshotLayer) return;
    presentPicture(pictureOf(*screenshotLayer));
}

// Moves the node for the time of the drawing and puts it back, so the caller sees it unchanged
// although the method is const.
engine::RenderTexture::Ptr MenuLayer::pictureOf(engine::Node& node) const {
    const auto w = static_cast<int>(G::device.canvasSize.width),
               h = static_cast<int>(G::device.canvasSize.height);
    engine::RenderTexture::Ptr target = engine::RenderTexture::create(w, h);
    // The picture shows the canvas: the node is drawn where it is on the screen, measured from the
    // canvas origin.
    const engine::Vec2 was = node.getPosition();
    // A position is given in the parent's space, so the parent converts it; without a parent it is
    // taken as it is. A node at (0, 40) on the screen with the canvas origin at (0, 40) is drawn
    // at (0, 0).
    const engine::Vec2 onScreen = node.getParent() ? node.getParent()->convertToWorldSpace(was) : was;
    node.setPosition(onScreen - G::device.canvasOrigin);
    target->begin();
    target->drawNode(node);
    target->end();
    node.setPosition(was);
    return target;
}

void MenuLayer::presentPicture(engine::RenderTexture::Ptr picture) {
    // The factory holds its own reference to the picture, so the picture lives as long as the
    // factory does.
    showPopup(
        [picture](G::PopupClose close) { return config_popup::createSaveImage(picture, std::move(close)); });
}

void MenuLayer::onRateUs() {
    showPopup([](G::PopupClose close) { return config_popup::createRateUs(std::move(close)); });
}

void MenuLayer::onHome() {}

void MenuLayer::onReset() {}

Layer::Ptr MenuLayer::showPopup(const G::PopupFactory& factory) {
    // A menu without a parent fails here too, because the cast of null is null. The save-picture
    // and rating dialogs both come through here, so the menu must be in its layer before either is
    // opened.
    auto* parent = dynamic_cast<Layer*>(getParent());
    if (!parent) throw G::GameError("MenuLayer: showPopup needs the menu in a widget layer");
    return G::showPopup(factory, *parent, needHideBannerAdOnPopup);
}

}  // namespace game
