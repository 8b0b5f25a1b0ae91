/*
 * Erases an image, or brings it in, by stamping a brush onto an offscreen surface. Touches are
 * turned into layer coordinates in scratchPoint, and doScratch stamps there. Erasing draws the
 * brush straight onto renderTexture; bringing in first builds the stamp, image pixels weighted by
 * the brush's alpha, in brushTexture and then draws that onto renderTexture. The mode flag and the
 * scratch image must be set first, then setupScratch and resetBrush called, before any stamp.
 * Leaving the scene drops brushTexture, so bringing in needs resetBrush again afterwards.
 */
#include "game/widgets/ScratchLayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/nodes/Renderer.h"
#include "game/base/GameLog.h"

namespace game {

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
        // A surface needs at least one pixel each way: a width of 0.4 rounds to 0 and is raised to
        // 1.
        renderTexture = DrawableSurface::create(std::max(1, int(std::lround(size.width))),
                                                std::max(1, int(std::lround(size.height))));
        renderTexture->setPosition(size.width / 2, size.height / 2);
        addChild(renderTexture);
    }
    // The pointer is passed by value, so the brush stays alive while resetBrush assigns the same
    // member again. With no brush set this throws std::invalid_argument.
    if (alsoResetBrush) resetBrush(brushSprite);
}

void ScratchLayer::resetBrush(engine::Sprite::Ptr brush) {
    if (!brush) throw std::invalid_argument("ScratchLayer: resetBrush without a brush");
    brushSprite = std::move(brush);
    const engine::Size content = brushSprite->getContentSize();
    brushSize = {content.width * brushSprite->getScaleX(), content.height * brushSprite->getScaleY()};
    // The mode is read here to choose the blend and whether a target is made, so scratchOut has to
    // be set before this call; after a change of mode the brush must be set again.
    if (scratchOut) {
        brushSprite->setBlendFunc(BlendFunc::erase());
        return;
    }
    const BlendFunc alpha{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    brushSprite->setBlendFunc(alpha);
    brushTexture.reset();  // the previous target goes with its last owner
    // brushSize keeps the sign of the scale, hence fabs: a brush 64 wide at scale -0.5 has a
    // brushSize of -32 and gets a target 32 wide.
    brushTexture = engine::RenderTexture::create(std::max(1, int(std::lround(std::fabs(brushSize.width)))),
                                                 std::max(1, int(std::lround(std::fabs(brushSize.height)))));
    brushTexture->getSprite()->setBlendFunc(alpha);
}

void ScratchLayer::reset() {
    requireSurface("reset");
    if (scratchOut) {
        if (!scratchSprite) throw std::logic_error("ScratchLayer: reset without a scratch image");
        const engine::Size size = getContentSize();
        // The scratch image is no child of the layer, so it has to be centred here before it is
        // drawn; any position it was given before is lost.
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

// Checked at every stamp because the brush sprite is public and may be changed between stamps.
// Each condition rules out something the pixel loop does not reproduce: scaling, turning, flipping
// or children.
bool ScratchLayer::unscaledBrush(int bw, int bh) const {
    const auto& tex = brushSprite->getTexture();
    if (!tex || brushSprite->getScaleX() != 1 || brushSprite->getScaleY() != 1 ||
        brushSprite->getRotation() != 0 || brushSprite->isFlippedX() || brushSprite->isFlippedY() ||
        !brushSprite->getChildren().empty())
        return false;
    engine::PixelRect r = brushSprite->getTextureRect();
    // An empty texture rectangle stands for the whole texture.
    if (r.empty()) r = {0, 0, tex->width(), tex->height()};
    const engine::Size content = brushSprite->getContentSize();
    // The loop reads the brush's pixels directly, so its rectangle must match the target and lie
    // inside the texture, or rows would be read past their end.
    return r.width == bw && r.height == bh && content.width == float(bw) && content.height == float(bh) &&
           r.right() <= tex->width() && r.bottom() <= tex->height();
}

// `wanted` is the brush's rectangle in image pixels and may reach past the image; `cut` is its
// non-empty part inside. The target is not cleared beforehand, so each of its pixels must be
// written here, or the previous stamp would show through.
void ScratchLayer::cutUnderBrush(const engine::Image& image, const engine::PixelRect& wanted,
                                 const engine::PixelRect& cut) {
    // The same pixels as drawing the brush into the cleared target and the piece over it with
    // (DST_ALPHA, ZERO): each target pixel is the image's pixel times the brush's alpha (and
    // opacity), and transparent where the brush lies beyond the image.
    auto mul255 = [](unsigned a, unsigned b) {
        // Divides by 255 with rounding and without a division: 255 * 128 gives 32768 after the 128
        // is added, then (32768 + 128) >> 8 = 128, so full alpha leaves a value unchanged.
        unsigned t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    // mul255 on the four bytes of a pixel, two at a time in 16-bit halves. The largest sum, 255 *
    // 255 + 128 = 65153, fits in 16 bits, so nothing carries into the neighbouring byte.
    auto scale = [](uint32_t x, uint32_t f) {
        uint32_t rb = (x & 0x00ff00ffu) * f + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        uint32_t ag = ((x >> 8) & 0x00ff00ffu) * f + 0x00800080u;
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        return rb | ag;
    };
    engine::Image& target = brushTexture->surface().image();
    const engine::Image& brush = brushSprite->getTexture()->image();
    engine::PixelRect br = brushSprite->getTextureRect();
    if (br.empty()) br = {0, 0, brush.width(), brush.height()};
    const unsigned opacity = brushSprite->getOpacity();
    for (int y = 0; y < target.height(); ++y) {
        uint32_t* t = target.row(y);
        const int iy = wanted.y + y;
        if (iy < cut.y || iy >= cut.bottom()) {
            std::fill(t, t + target.width(), 0u);
            continue;
        }
        const uint32_t* b = brush.row(br.y + y) + br.x;
        const uint32_t* srow = image.row(iy);  // image column wanted.x + x under target column x
        // The target columns that the image covers. With wanted.x = -5, a width of 20 and a cut
        // from 0 to 15, xa is 5 and xb is 20: the first five columns are cleared and the rest
        // filled.
        const int xa = cut.x - wanted.x, xb = cut.right() - wanted.x;
        std::fill(t, t + xa, 0u);
        std::fill(t + xb, t + target.width(), 0u);
        int x = xa;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), op = _mm_set1_epi16(int16_t(opacity));
        // Taking the high half of t * 257 equals (t + (t >> 8)) >> 8, so these lanes round exactly
        // as mul255 does and both loops give the same pixels.
        const __m128i round = _mm_set1_epi16(128), m257 = _mm_set1_epi16(257);
        auto mul = [&](__m128i a, __m128i f) {  // mul255 on 16-bit lanes
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, f), round), m257);
        };
        // Stops before a group of four would cross xb; the loop below finishes the remaining
        // pixels, or does the whole row where SSE2 is absent.
        for (; x + 4 <= xb; x += 4) {
            __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            __m128i a = _mm_packs_epi32(_mm_srli_epi32(bv, 24), zero);  // four alphas, 16-bit lanes 0..3
            __m128i c = mul(a, op);
            // Spreads each pixel's alpha over its four channels: a0 a1 a2 a3 becomes a0 four times
            // and a1 four times in clo, and likewise a2 and a3 in chi.
            __m128i p = _mm_unpacklo_epi16(c, c);
            __m128i clo = _mm_unpacklo_epi32(p, p), chi = _mm_unpackhi_epi32(p, p);
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srow + (wanted.x + x)));
            __m128i r = _mm_packus_epi16(mul(_mm_unpacklo_epi8(sv, zero), clo),
                                         mul(_mm_unpackhi_epi8(sv, zero), chi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), r);
        }
#endif
        for (; x < xb; ++x) t[x] = scale(srow[wanted.x + x], mul255(b[x] >> 24, opacity));
    }
    // The pixels were written straight into the image, not drawn, so the renderer has to be told
    // before the target is used.
    engine::Renderer::textureChanged(*brushTexture->getTexture());
}

void ScratchLayer::doScratch() {
    requireSurface("doScratch");
    if (!brushSprite) throw std::logic_error("ScratchLayer: doScratch without a brush");
    if (scratchOut) {
        brushSprite->setPosition(scratchPoint);
        // Begun without clearing, so that the stamps add up over the stroke.
        renderTexture->begin();
        renderTexture->drawNode(*brushSprite);
        renderTexture->end();
        return;
    }
    if (!brushTexture) throw std::logic_error("ScratchLayer: scratch in before resetBrush");
    if (!scratchSprite || !scratchSprite->getTexture())
        throw std::logic_error("ScratchLayer: no scratch image");

    // The piece of the image under the brush: brushSize centred on (x, H - y) of the image, rows
    // from the top; cut to the image (outside it there is nothing to bring in).
    const int bw = brushTexture->width(), bh = brushTexture->height();
    engine::PixelRect image = scratchSprite->getTextureRect();
    const auto& texture = scratchSprite->getTexture();
    if (image.empty()) image = {0, 0, texture->width(), texture->height()};
    const int rx = int(std::lround(scratchPoint.x - bw / 2.0f));
    // Layer y runs up while image rows run down. With an image 200 high, a point at y 150 and a
    // brush 40 high, the top row is 200 - 150 - 20 = 30.
    const int ry = int(std::lround(float(image.height) - scratchPoint.y - bh / 2.0f));
    const engine::PixelRect wanted{image.x + rx, image.y + ry, bw, bh};
    const engine::PixelRect cut = wanted.intersect(image);
    if (cut.empty()) return;  // the brush lies wholly outside the image: nothing to bring in

    if (unscaledBrush(bw, bh)) {
        cutUnderBrush(texture->image(), wanted, cut);
    } else {
        if (!piece_) piece_ = engine::Sprite::create();
        piece_->setTexture(texture);
        piece_->setTextureRect(cut);
        piece_->setBlendFunc(BlendFunc::keepUnderOpaque());
        piece_->setAnchorPoint({0, 0});
        // In the target (y up): the piece's lower-left corner.
        const float px = float(cut.x - wanted.x), py = float(bh - (cut.y - wanted.y) - cut.height);
        // With a brush 40 high whose top 10 rows lie above the image, the piece is 30 high and py
        // is 40 - 10 - 30 = 0.
        piece_->setPosition(px, py);
        brushSprite->setPosition(bw / 2.0f, bh / 2.0f);

        brushTexture->beginWithClear(0, 0, 0, 0);
        // The brush goes first because the piece's blend multiplies by the alpha already in the
        // target.
        brushTexture->drawNode(*brushSprite);
        brushTexture->drawNode(*piece_);
        // The piece covers only the cut, so brush pixels outside it would keep their own colour
        // and be stamped onto the surface. The strips left and right take the full height; those
        // below and above take only the piece's width.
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
    }

    brushTexture->setPosition(scratchPoint);
    renderTexture->begin();
    renderTexture->drawNode(*brushTexture);
    renderTexture->end();
}

bool ScratchLayer::onTouchBegan(float x, float y) {
    scratchBegan = true;
    scratchPoint = convertToNodeSpace({x, y});
    doScratch();
    return Layer::onTouchBegan(x, y);
}

void ScratchLayer::onTouchMoved(float x, float y) {
    // Each move event makes one stamp at its own point; nothing is filled in between two events.
    scratchPoint = convertToNodeSpace({x, y});
    doScratch();
    Layer::onTouchMoved(x, y);
}

void ScratchLayer::onTouchEnded(float x, float y) {
    scratchBegan = false;
    Layer::onTouchEnded(x, y);
}

void ScratchLayer::onEnter() {
    Layer::onEnter();
    G::log("register scratch tick callback for layer tag %d", getTag());
}

void ScratchLayer::onExit() {
    G::log("unregister scratch tick callback for layer tag %d", getTag());
    brushTexture.reset();
    Layer::onExit();
}

}  // namespace game
