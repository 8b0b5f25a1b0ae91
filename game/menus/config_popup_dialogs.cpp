#include "game/menus/config_popup_dialogs.h"

#include "game/menus/config_popup.h"

#include <algorithm>
#include <optional>

#include "engine/core/Actions.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/ParentalGate.h"

namespace game {

namespace config_popup {
namespace {

constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr const char* kButtonSound = "sfx/common/bottom icon click.mp3";
constexpr double kRateDelay = 0.2;
constexpr double kCloseAfterMessage = 0.2;
constexpr int kButtonPriority = 1;

// hitX, hitY: the hit box against the art, larger for the small close buttons so that a child's
// finger finds them.
ButtonLayer::Ptr dialogButton(const std::string& image, const char* sound, float hitX, float hitY) {
    ButtonLayer::Ptr b = ButtonLayer::create(image);
    b->touchHitScaleX = hitX;
    b->touchHitScaleY = hitY;
    b->touchSound = sound;
    return b;
}

}  // namespace

std::optional<std::string> reviewPageURL() {
    if (G::device.isAndroid) return std::nullopt;
    if (G::device.isDesktopPreview) {
        if (!Utils::isWebAddress(G::host.reviewPage)) return std::nullopt;
        return G::host.reviewPage;
    }
    if (G::host.AppStoreID.empty()) return std::nullopt;
    return "https://apps.apple.com/app/id" + G::host.AppStoreID + "?action=write-review";
}

bool isRatingOffered() {
    return G::device.isAndroid || reviewPageURL().has_value();
}

Layer::Ptr createRateUs(G::PopupClose close) {
    SpriteLayer::Ptr backdrop = G::createDimBackdrop();
    const engine::Size canvas = backdrop->getContentSize();
    const std::string dir = std::string("menu/rateus/") + G::brandCode() + "/";
    const bool landscape = G::device.isOrientationLandscape;

    SpriteLayer::Ptr panel = SpriteLayer::create(dir + (landscape ? "Lbg.png" : "bg.png"));
    panel->setPosition(canvas.width / 2, canvas.height / 2);
    backdrop->addChild(panel, 2, kPanelTag);
    backdrop->addToTouchResponders(panel);
    const engine::Size p = panel->getContentSize();

    // Lower-left corners in panel coordinates.
    ButtonLayer::Ptr closeButton = dialogButton(dir + "close.png", kCloseSound, 1.4f, 1.4f);
    const engine::Size cs = closeButton->getContentSize();
    const engine::Vec2 closeCorner = landscape ? engine::Vec2{-20, 458} : engine::Vec2{-20, 620};
    closeButton->setPosition(closeCorner.x + cs.width / 2, closeCorner.y + cs.height / 2);
    closeButton->clickHandler = [close](ButtonLayer&) {
        if (close) close();
    };
    panel->addChild(closeButton, 2, kCloseTag);
    panel->addToTouchResponders(closeButton, kButtonPriority);

    ButtonLayer::Ptr rate = dialogButton(dir + "rate.png", kButtonSound, 1.1f, 1.25f);
    const engine::Size rs = rate->getContentSize();
    // Portrait (140, 30); in landscape centred across the panel, as high above its bottom.
    const engine::Vec2 rateCorner =
        landscape ? engine::Vec2{(p.width - rs.width) / 2, 30} : engine::Vec2{140, 30};
    rate->setPosition(rateCorner.x + rs.width / 2, rateCorner.y + rs.height / 2);
    SpriteLayer* root = backdrop.get();
    rate->clickHandler = [root](ButtonLayer&) {
        // The store's page is a way out of the game: a grown-up opens it.
        G::behindParentalGate(*root, [root] {
            root->scheduleOnce(
                [] {
                    if (G::device.isAndroid)
                        Utils::rateUsGP();
                    else if (std::optional<std::string> page = reviewPageURL())
                        Utils::sharedUtils()->openURL(*page);
                    else
                        G::log("rate us: no review page is set for this platform");
                },
                kRateDelay);
        });
    };
    panel->addChild(rate, 3, kRateTag);
    panel->addToTouchResponders(rate, kButtonPriority);
    return backdrop;
}

namespace {

// The composition: the picture, centred, and the stamp near its bottom-right.
SpriteLayer::Ptr composed(engine::RenderTexture::Ptr picture, engine::Size canvas) {
    SpriteLayer::Ptr composition = SpriteLayer::create(canvas.width, canvas.height);
    picture->getTexture()->setSampling(engine::Sampling::Bilinear);
    picture->setPosition(canvas.width / 2, canvas.height / 2);
    composition->addChild(picture, 1, kPictureTag);

    auto stamp = engine::Sprite::create("menu/share/3.png");
    if (!stamp) throw G::GameError("createSaveImage: no stamp image");
    stamp->setScale(1.5f);
    const engine::Size ss = stamp->getContentSize();
    float stampX = G::phoneOrTablet(250.0f, 370.0f) + 165 + ss.width / 2;
    // In landscape the stamp keeps its distance from the picture's right edge.
    if (G::device.isOrientationLandscape) stampX = canvas.width - (G::phoneOrTablet(640.0f, 768.0f) - stampX);
    const float stampY = G::byDeviceClass(18.0f, 12.0f, 19.0f) + ss.height / 2;
    stamp->setPosition(stampX, stampY);
    composition->addChild(stamp, 2, kStampTag);
    return composition;
}

// The save button writes the composition and copies it into the album, both off the main loop;
// once the album has it, the message box, then the dialog closes. On the desktop the message names
// the folder, and a save that failed is said too (the dialog stays). One save at a time: a second
// press while the save or its message box is under way does nothing.
void saveOnClick(ButtonLayer& save, const SpriteLayer::Ptr& backdrop, const SpriteLayer::Ptr& composition,
                 G::PopupClose close) {
    struct SaveState {
        bool busy = false;
    };
    auto state = std::make_shared<SaveState>();
    std::weak_ptr<SpriteLayer> weakRoot = backdrop;
    std::weak_ptr<SpriteLayer> weakComposition = composition;
    // The end of a save: the message, and on success the dialog closed 0.2 s after it.
    auto saved = [state, weakRoot, close](bool ok) {
        Utils& utils = *Utils::sharedUtils();
        const bool desktop = G::device.isDesktopPreview;
        if (!ok) {
            state->busy = false;
            if (desktop)
                utils.messageBox("Picture Not Saved",
                                 "The picture could not be saved in " + utils.photosAlbumName() +
                                     ". Is the disk full, or the folder read-only?",
                                 "OK", nullptr);
            return;
        }
        utils.messageBox(desktop ? "Picture Saved!" : "Photo Saved!",
                         desktop ? "Your picture is in the folder " + utils.photosAlbumName() + "."
                                 : std::string("Your image was saved to your Camera Roll!"),
                         desktop ? "OK" : "Ok", [weakRoot, close](const std::string&) {
                             auto root = weakRoot.lock();
                             if (!root) return;
                             root->scheduleOnce(
                                 [close] {
                                     if (close) close();
                                 },
                                 kCloseAfterMessage);
                         });
    };
    save.clickHandler = [state, weakComposition, saved](ButtonLayer&) {
        auto comp = weakComposition.lock();
        if (!comp || state->busy) return;
        state->busy = true;
        G::saveImageFile(*comp, "screenshot.jpg", [saved](const std::optional<std::string>& path) {
            if (!path) return saved(false);
            Utils::sharedUtils()->saveToPhotosAlbum(*path, [saved](const std::string& result) {
                saved(result == Utils::kSaveToPhotosAlbumSuccess);
            });
        });
    };
}

}  // namespace

Layer::Ptr createSaveImage(engine::RenderTexture::Ptr picture, G::PopupClose close) {
    if (!picture) throw G::GameError("createSaveImage: no picture");
    SpriteLayer::Ptr backdrop = G::createDimBackdrop();
    const engine::Size canvas = backdrop->getContentSize();
    SpriteLayer::Ptr composition = composed(std::move(picture), canvas);

    // The preview: the composition in a scaled holder, its centre 20.5 above the canvas centre.
    const float scale = G::byDeviceClass(0.84375f, 0.7453125f, 0.84375f);
    const engine::Vec2 previewCentre{canvas.width / 2, canvas.height / 2 + 20.5f};
    SpriteLayer::Ptr preview = SpriteLayer::create(canvas.width, canvas.height);
    composition->setPosition(canvas.width / 2, canvas.height / 2);
    preview->addChild(composition, 0, kCompositionTag);
    preview->setScale(scale);
    preview->setPosition(previewCentre);
    backdrop->addChild(preview, 10, kPreviewTag);

    // The frame round the preview; a portrait frame turned a quarter round in landscape.
    SpriteLayer::Ptr frame = SpriteLayer::create(
        G::byDeviceClass("menu/share/i4.png", "menu/share/i5.png", "menu/share/ipad.png"));
    frame->setPosition(previewCentre);
    engine::Size fs = frame->getContentSize();
    if (G::device.isOrientationLandscape) {
        frame->setRotation(90);
        std::swap(fs.width, fs.height);
    }
    backdrop->addChild(frame, 1, kFrameTag);
    const float frameLeft = previewCentre.x - fs.width / 2, frameTop = previewCentre.y + fs.height / 2;
    const float frameBottom = previewCentre.y - fs.height / 2;

    // Close at the frame's top-left corner, save under the frame; both kept on the canvas.
    constexpr float kMargin = 4;
    ButtonLayer::Ptr closeButton = dialogButton("menu/share/1.png", kCloseSound, 1.4f, 1.4f);
    const engine::Size cs = closeButton->getContentSize();
    closeButton->setPosition(std::max(frameLeft, cs.width / 2 + kMargin),
                             std::min(frameTop, canvas.height - cs.height / 2 - kMargin));
    closeButton->clickHandler = [close](ButtonLayer&) {
        if (close) close();
    };
    backdrop->addChild(closeButton, 2, kCloseTag);
    backdrop->addToTouchResponders(closeButton, kButtonPriority);

    ButtonLayer::Ptr save = dialogButton("menu/share/2.png", kButtonSound, 1.1f, 1.25f);
    const engine::Size bs = save->getContentSize();
    save->setPosition(canvas.width / 2, std::max(frameBottom / 2, bs.height / 2 + kMargin));
    backdrop->addChild(save, 2, kSaveTag);
    backdrop->addToTouchResponders(save, kButtonPriority);
    saveOnClick(*save, backdrop, composition, std::move(close));
    return backdrop;
}

}  // namespace config_popup

}  // namespace game
