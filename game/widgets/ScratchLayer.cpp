#include "game/widgets/ScratchLayer.h"

#include <cmath>
#include <stdexcept>

#include "engine/nodes/Renderer.h"
#include "game/app/GameLog.h"

using engine::BlendFactor;
using engine::BlendFunc;

ScratchLayer::Ptr ScratchLayer::create() {
    return engine::make<ScratchLayer>();
}

ScratchLayer::ScratchLayer() {
    // Placed by its centre.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({0, 0});
}

ScratchLayer::~ScratchLayer() = default;

void ScratchLayer::requireSurface(const char* what) const {
    if (!renderTexture) throw std::logic_error(std::string("ScratchLayer: ") + what + " before setupScratch");
}

void ScratchLayer::setupScratch(bool alsoResetBrush) {
    if (!scratchSprite) throw std::logic_error("ScratchLayer: setupScratch without a scratch image");
    const engine::Size size = scratchSprite->getContentSize();
    setContentSize(size);
    if (!renderTexture) {
        renderTexture = DrawableSurface::create(std::max(1, int(std::lround(size.width))),
                                                std::max(1, int(std::lround(size.height))));
        renderTexture->setPosition(size.width / 2, size.height / 2);
        addChild(renderTexture);
    }
    if (alsoResetBrush) resetBrush(brushSprite);
}

void ScratchLayer::resetBrush(engine::Sprite::Ptr brush) {
    if (!brush) throw std::invalid_argument("ScratchLayer: resetBrush without a brush");
    brushSprite = std::move(brush);
    const engine::Size content = brushSprite->getContentSize();
    brushSize = {content.width * brushSprite->getScaleX(), content.height * brushSprite->getScaleY()};
    if (scratchOut) {
        brushSprite->setBlendFunc(BlendFunc::erase());
        return;
    }
    const BlendFunc alpha{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    brushSprite->setBlendFunc(alpha);
    brushTexture.reset();  // the previous target goes with its last owner
    brushTexture = engine::RenderTexture::create(std::max(1, int(std::lround(std::fabs(brushSize.width)))),
                                                 std::max(1, int(std::lround(std::fabs(brushSize.height)))));
    brushTexture->getSprite()->setBlendFunc(alpha);
}

void ScratchLayer::reset() {
    requireSurface("reset");
    if (scratchOut) {
        if (!scratchSprite) throw std::logic_error("ScratchLayer: reset without a scratch image");
        const engine::Size size = getContentSize();
        scratchSprite->setPosition(size.width / 2, size.height / 2);
        renderTexture->beginWithClear(0, 0, 0, 0);
        renderTexture->drawNode(*scratchSprite);
        renderTexture->end();
    } else {
        renderTexture->clear({0, 0, 0, 0});
    }
}

float ScratchLayer::getPercentageTransparent(float threshold) {
    requireSurface("getPercentageTransparent");
    return renderTexture->getPercentageTransparent(threshold);
}

void ScratchLayer::doScratch() {
    requireSurface("doScratch");
    if (!brushSprite) throw std::logic_error("ScratchLayer: doScratch without a brush");
    if (scratchOut) {
        brushSprite->setPosition(scratchPoint);
        renderTexture->begin();
        renderTexture->drawNode(*brushSprite);
        renderTexture->end();
        return;
    }
    if (!brushTexture) throw std::logic_error("ScratchLayer: scratch in before resetBrush");
    if (!scratchSprite || !scratchSprite->getTexture()) throw std::logic_error("ScratchLayer: no scratch image");

    // The piece of the image under the brush: brushSize centred on (x, H - y) of the image, rows
    // from the top; cut to the image (outside it there is nothing to bring in).
    const int bw = brushTexture->width(), bh = brushTexture->height();
    engine::PixelRect image = scratchSprite->getTextureRect();
    const auto& texture = scratchSprite->getTexture();
    if (image.empty()) image = {0, 0, texture->width(), texture->height()};
    const int rx = int(std::lround(scratchPoint.x - bw / 2.0f));
    const int ry = int(std::lround(float(image.height) - scratchPoint.y - bh / 2.0f));
    const engine::PixelRect wanted{image.x + rx, image.y + ry, bw, bh};
    const engine::PixelRect cut = wanted.intersect(image);
    if (cut.empty()) return;  // the brush lies wholly outside the image: nothing to bring in

    if (!piece_) piece_ = engine::Sprite::create();
    piece_->setTexture(texture);
    piece_->setTextureRect(cut);
    piece_->setBlendFunc(BlendFunc::keepUnderOpaque());
    piece_->setAnchorPoint({0, 0});
    // In the target (y up): the piece's lower-left corner.
    const float px = float(cut.x - wanted.x), py = float(bh - (cut.y - wanted.y) - cut.height);
    piece_->setPosition(px, py);
    brushSprite->setPosition(bw / 2.0f, bh / 2.0f);

    brushTexture->beginWithClear(0, 0, 0, 0);
    brushTexture->drawNode(*brushSprite);
    brushTexture->drawNode(*piece_);
    if (cut != wanted) {
        // Where the brush lies beyond the image the target must stay empty.
        engine::Renderer* r = brushTexture->renderer();
        const engine::AffineTransform id = engine::AffineTransform::identity();
        const BlendFunc replace = BlendFunc::replace();
        const float cw = float(cut.width), ch = float(cut.height);
        r->fillRect({0, 0, px, float(bh)}, id, {0, 0, 0, 0}, 1, replace);
        r->fillRect({px + cw, 0, float(bw) - px - cw, float(bh)}, id, {0, 0, 0, 0}, 1, replace);
        r->fillRect({px, 0, cw, py}, id, {0, 0, 0, 0}, 1, replace);
        r->fillRect({px, py + ch, cw, float(bh) - py - ch}, id, {0, 0, 0, 0}, 1, replace);
    }
    brushTexture->end();

    brushTexture->setPosition(scratchPoint);
    renderTexture->begin();
    renderTexture->drawNode(*brushTexture);
    renderTexture->end();
}

bool ScratchLayer::onTouchBegan(float x, float y) {
    if (auto r = replacementFor<&ScratchLayer::onTouchBegan>()) return r(x, y);
    scratchBegan = true;
    scratchPoint = convertToNodeSpace({x, y});
    doScratch();
    return Layer::onTouchBegan(x, y);
}

void ScratchLayer::onTouchMoved(float x, float y) {
    if (auto r = replacementFor<&ScratchLayer::onTouchMoved>()) return r(x, y);
    scratchPoint = convertToNodeSpace({x, y});
    doScratch();
    Layer::onTouchMoved(x, y);
}

void ScratchLayer::onTouchEnded(float x, float y) {
    if (auto r = replacementFor<&ScratchLayer::onTouchEnded>()) return r(x, y);
    scratchBegan = false;
    Layer::onTouchEnded(x, y);
}

void ScratchLayer::onEnter() {
    if (auto r = replacementFor<&ScratchLayer::onEnter>()) return r();
    Layer::onEnter();
    G::log("register scratch tick callback for layer tag %d", getTag());
}

void ScratchLayer::onExit() {
    if (auto r = replacementFor<&ScratchLayer::onExit>()) return r();
    G::log("unregister scratch tick callback for layer tag %d", getTag());
    brushTexture.reset();
    Layer::onExit();
}
