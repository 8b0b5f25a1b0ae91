#pragma once
// A stand-in for the makeup scene's made-up head, built from the makeup art with the face tags. No
// test framework here: the scene benchmarks use it too.
#include <string>

#include "game/figures/FaceTags.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

using namespace game;

namespace figuretest {

// A stand-in for the makeup scene's face layer of girl k: a SpriteLayer without image, anchored at
// its lower-left corner, with the face children and some makeup layers (plain image layers here) at
// the makeup scene's places and depths, under the face tags. Hair and headwear are shown, as the
// makeup scene leaves them when a headwear was chosen.
inline SpriteLayer::Ptr standInHead(int k) {
    static const int hair[] = {3, 8, 11, 28}, lips[] = {6, 7, 7, 5};
    auto record = [](const std::string& image, float x, float y, int z, int tag) {
        return LayoutRecord{
            .class_ = widget<SpriteLayer>, .image = image, .x = x, .y = y, .z = z, .tag = tag, .touch = -1};
    };
    const std::string girl = std::to_string(k);
    SpriteLayer::Ptr head = SpriteLayer::create();
    head->setAnchorPoint({0, 0});
    head->setPosition(0, 0);
    head->layout({
        record("makeup/hair/" + std::to_string(hair[k - 1]) + ".png", 129, 100, 100, FaceTags::hair),
        record("spa/eyeLine.png", 237, 487, 45, FaceTags::eyeLine),
        record("makeup/pupil/4.png", 242, 473, 43, FaceTags::pupils),
        record("makeup/headwear/2.png", 23, 457, 122, FaceTags::headwear),
        record("makeup/e" + girl + ".png", 248, 502, 3, FaceTags::eyes),
        record("spa/whites.png", 248, 502, 2, FaceTags::eyeWhites),
        record("makeup/lipstick/normal/single/" + std::to_string(lips[k - 1]) + ".png", 320, 385, 2,
               FaceTags::lips),
        record("makeup/eyebrow/" + std::to_string(20 + k) + ".png", 224, 574, 70, FaceTags::brows),
        record("makeup/eyelash/3.png", 217, 475, 60, FaceTags::lashes),
        record("makeup/eyeline/2.png", 226, 499, 50, FaceTags::eyeliner),
        record("makeup/eyeshadow/5.png", 209, 465, 40, FaceTags::eyeshadow),
        record("makeup/lipstick/normal/single/2.png", 320, 385, 80, FaceTags::lipstick),
        record("makeup/blusher/normal/3.png", 167, 325, 20, FaceTags::blusher),
    });
    return head;
}

}  // namespace figuretest
