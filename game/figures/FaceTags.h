#pragma once

namespace game {
// The tags of the face layer's parts. The makeup scene builds its face layer with these tags; when
// it hands the face layer on as the made-up head (G::session.madeUpHead), the girl figures find
// the head's parts by the same tags (CharacterFigures.h hides the head's hair and headwear, because
// the figure's own hair and headwear take their place).
//
// The face layer's children, in the order the makeup scene builds them, and its nine makeup layers
// (ScratchLayers), in the order it creates them. No tag is SpriteLayer::kSpriteTag.
namespace FaceTags {

// --- the face layer's children ---
inline constexpr int hair = 10;
inline constexpr int eyeLine = 11;
inline constexpr int pupils = 12;
inline constexpr int eyes = 13;
inline constexpr int headwear = 14;
inline constexpr int eyeWhites = 15;
inline constexpr int lips = 16;

// --- the makeup layers ---
inline constexpr int brows = 20;
inline constexpr int lashes = 21;
inline constexpr int eyeliner = 22;
inline constexpr int eyeshadow = 23;
inline constexpr int starryEyeshadow = 24;
inline constexpr int lipstick = 25;
inline constexpr int starryLipstick = 26;
inline constexpr int blusher = 27;
inline constexpr int starryBlusher = 28;

// The makeup layers in the order they are created.
inline constexpr int makeupLayers[] = {brows,    lashes,         eyeliner, eyeshadow,    starryEyeshadow,
                                       lipstick, starryLipstick, blusher,  starryBlusher};

}  // namespace FaceTags

}  // namespace game
