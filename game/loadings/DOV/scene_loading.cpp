/*
 * Hands the shared createLoadingScene this brand's variant, whose corner function is called only
 * when a scene is built, so the bar frame follows the orientation of that moment.
 */
#include "game/loadings/DOV/scene_loading.h"

#include "game/app/common.h"

namespace loadings::DOV::scene_loading {

engine::Vec2 barFrameCorner() {
    // The frame (424 x 52) centred across the picture, between the "Loading..." line and the
    // studio's name.
    if (G::isOrientationLandscape)
        return G::iOSValue(engine::Vec2{268, 140}, engine::Vec2{356, 140}, engine::Vec2{300, 174});
    // Each x is half the width the frame leaves free: (640 - 424) / 2 = 108 on the phones, (768 -
    // 424) / 2 = 172 on the tablet.
    return G::iOSValue(engine::Vec2{108, 224}, engine::Vec2{108, 269}, engine::Vec2{172, 240});
}

const Variant& variant() {
    static const Variant v{.brand = "DOV", .logsMode = true, .barFrameCorner = &barFrameCorner};
    return v;
}

std::shared_ptr<engine::Scene> create(::scene_loading::AssetList images, ::scene_loading::AssetList sounds,
                                      ::scene_loading::AssetList musics,
                                      ::scene_loading::SceneFactory nextSceneFactory,
                                      ::scene_loading::Mode mode) {
    return createLoadingScene(variant(), std::move(images), std::move(sounds), std::move(musics),
                              std::move(nextSceneFactory), std::move(mode));
}

}  // namespace loadings::DOV::scene_loading
