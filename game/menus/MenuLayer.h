#pragma once
// MenuLayer: the expandable menu bar of the activity scenes. A menu button in the top-left corner
// slides a column of item buttons (sound, reset, camera, rate us, More Games) down from under it and
// a row (home) out to its right; a forward arrow (and optionally a backward arrow) sits in the
// top-right corner. config_menu builds the variants the scenes use.
//
// The menu is a plain layer the size of the whole screen with touchThroughTransparent set: it is hit
// only where one of its buttons is, every other touch falls through. Buttons are placed from its top
// corners. Each button is a child of tag = its type, z 1 (closed column and row buttons at -n, so
// that the earlier ones lie on top), touch priority 1, and a responder of the menu.
//
// Open and close: the row's, then the column's visible buttons slide to their open place in
// menuExpandSpeed with a back-out ease and become touchable as they arrive; closing makes the
// non-fixed ones untouchable at once and slides them back with a back-in ease. Only fixed buttons
// (menu, forward, backward, More Games) are touchable while closed.
//
// What the menu opens: the save-picture and rating dialogs (config_popup) and the More Games button
// on the process-wide catalogue (none while there is no catalogue). Where forward, backward, home
// and reset lead is the scene's: it gives them with the handler members below (the scene kit wires
// them to its ways out, kit/MenuBar.h); without a handler those buttons do nothing but their press.
//
// Widget rules (making, members, class values, customising an instance): Layer.h. A handler that
// wants the class behaviour as well calls it (menu.onScreenshot()).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/nodes/RenderTexture.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/Popup.h"

namespace game {

class MenuLayer;

// Entries set on a new menu; absent ones keep the member's default.
struct MenuLayerOptions {
    // Every field has an initialiser, so that designated initialisers may leave any out.
    std::optional<float> menuExpandSpeed{};
    std::optional<float> defaultClickInterval{};
    std::optional<bool> needHideBannerAdOnPopup{};
    std::shared_ptr<engine::Node> screenshotLayer{};
    // Anything else, applied last.
    std::function<void(MenuLayer& menu)> attributes{};
};

// Values set on the class, copied into each menu made while they are set.
struct MenuLayerClassValues {
    engine::Vec2 topLeftOffset{9, 11};
    engine::Vec2 topRightOffset{4, 14};
    std::string defaultClickSound = "sfx/common/menu-item-click.mp3";
};

class MenuLayer : public Layer {
  public:
    using Ptr = std::shared_ptr<MenuLayer>;

    // Button types; the type is also the button's tag.
    static constexpr int typeForward = 10;
    static constexpr int typeBackward = 11;
    static constexpr int typeMenu = 12;
    static constexpr int typeSound = 13;
    static constexpr int typeReset = 14;
    static constexpr int typeCamera = 15;
    static constexpr int typeRateUs = 16;
    static constexpr int typeMorePage = 17;
    static constexpr int typeHome = 19;
    static bool isMetaType(int type) {
        return type == typeMenu || type == typeForward || type == typeBackward;
    }

    using ClassValues = MenuLayerClassValues;
    static inline ClassValues classValues;

    // What each button keeps beside its ButtonLayer members.
    struct ButtonPlace {
        bool closeMenuAfterClick = true;
        bool isFixed = false;
        engine::Vec2 closePosition;
        engine::Vec2 expandPosition;
    };

    using Options = MenuLayerOptions;

    static Ptr create(const Options& options = {});
    MenuLayer();

    // Sets the options' entries that are present.
    void setOptions(const Options& options);

    // --- members ---
    float menuExpandSpeed = 0.5f;       // seconds, the slide out and back
    float defaultClickInterval = 0.5f;  // seconds, rest time of buttons that do not close the menu
    float hButtonPadding = 9, vButtonPadding = 9;
    bool isExpanded = false;
    bool needHideBannerAdOnPopup = true;  // the popup presenter's banner flag
    std::vector<int> hButtonTags, vButtonTags;
    int hFixedButtons = 0, vFixedButtons = 0;
    engine::Vec2 topLeftOffset, topRightOffset;  // from classValues
    std::string defaultClickSound;               // from classValues
    std::shared_ptr<engine::Node> screenshotLayer;
    std::map<int, ButtonPlace> buttonPlaces;  // by type

    // --- buttons ---
    // A button of that type (closeMenuAfterClick absent: true), placed at the closed place of the
    // top-left corner; null for More Games when there is no service to make it.
    ButtonLayer::Ptr addButton(int type, const std::string& normal,
                               const std::optional<std::string>& selected = {},
                               const std::optional<std::string>& sound = {},
                               std::optional<bool> closeMenuAfterClick = {}, bool isFixed = false);
    // An item button in the column (row); meta types are ignored (null).
    ButtonLayer::Ptr addVButton(int type, const std::string& normal,
                                const std::optional<std::string>& selected = {},
                                const std::optional<std::string>& sound = {},
                                std::optional<bool> closeMenuAfterClick = {}, bool isFixed = false);
    ButtonLayer::Ptr addHButton(int type, const std::string& normal,
                                const std::optional<std::string>& selected = {},
                                const std::optional<std::string>& sound = {},
                                std::optional<bool> closeMenuAfterClick = {}, bool isFixed = false);
    // A fixed menu, forward or backward button; other types are ignored (null).
    ButtonLayer::Ptr addMetaButton(int type, const std::string& normal,
                                   const std::optional<std::string>& selected = {},
                                   const std::optional<std::string>& sound = {},
                                   std::optional<bool> closeMenuAfterClick = {});
    // The button of that type, or null.
    ButtonLayer::Ptr getButton(int type) const;

    void expandMenu(bool animated);
    void closeMenu(bool animated);

    // What the buttons do on this instance instead of onForward, onBackward, onReset,
    // onScreenshot and onHome (absent: those).
    using Handler = std::function<void(MenuLayer& menu)>;
    Handler forwardHandler, backwardHandler, resetHandler, screenshotHandler, homeHandler;

    // --- the class behaviour of the buttons (forward, backward, home and reset: nothing) ---
    virtual void onMenu();
    virtual void onForward();
    virtual void onBackward();
    virtual void onSound();
    virtual void onScreenshot();
    virtual void onRateUs();
    virtual void onHome();
    virtual void onReset();
    // The popup presenter over the menu's parent, with needHideBannerAdOnPopup as banner flag.
    Layer::Ptr showPopup(const G::PopupFactory& factory);
    // A picture of the canvas size showing the node where it is on the screen (measured from the
    // canvas origin); the camera button's picture of screenshotLayer.
    engine::RenderTexture::Ptr pictureOf(engine::Node& node) const;
    // The save-picture dialog for the picture, through showPopup.
    void presentPicture(engine::RenderTexture::Ptr picture);

    // The tag of the slide actions the menu runs on its buttons.
    static constexpr int kSlideActionTag = 0x6d656e75;

    // What a tap on the button of that type does (its handler, or the class behaviour), without its
    // press sound or animation: Escape's home in the activity scenes.
    void press(int type) { runHandler(type); }

  private:
    void runHandler(int type);
    void slide(ButtonLayer& button, engine::Vec2 to, bool out, bool animated, bool enableOnArrival);
    ButtonLayer::Ptr addLine(bool vertical, int type, const std::string& normal,
                             const std::optional<std::string>& selected,
                             const std::optional<std::string>& sound, std::optional<bool> closeMenuAfterClick,
                             bool isFixed);
};

}  // namespace game
