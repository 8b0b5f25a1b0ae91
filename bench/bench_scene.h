#pragma once
// Shared by the frame benchmarks (bench_render, bench_frame): the test scene of 60 soft sprites on a
// 640 x 1136 frame, its pictures, and the naive ways of drawing it (directly with pixman, and with
// SDL2's software renderer).
#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

namespace benchscene {

using namespace engine;

constexpr int kFrameW = 640, kFrameH = 1136;
constexpr int kSprites = 60, kRotated = 10;
constexpr int kSpriteW = 200, kSpriteH = 300;
constexpr float kScale = 1.2f;

// Deterministic pseudo-random numbers.
struct Lcg {
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    }
};

// A soft round brush: white, premultiplied, alpha falling off towards the rim.
inline Image softRound(int size, Color3B colour = Color3B::white()) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = d >= 1 ? 0 : d < 0.5f ? 1 : 1 - (d - 0.5f) / 0.5f;
            img.row(y)[x] = premultiply({colour.r, colour.g, colour.b, uint8_t(std::lround(a * a * 255))});
        }
    return img;
}

// A sprite-like picture: a colourful body with a soft, feathered outline and transparent corners.
inline Image softSprite(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d >= 1 ? 0 : d < 0.85f ? 1 : (1 - d) / 0.15f;
            img.row(y)[x] = premultiply({uint8_t(x * 255 / w), uint8_t(y * 255 / h),
                                         uint8_t(255 - x * 200 / w), uint8_t(std::lround(a * 255))});
        }
    return img;
}

// The scene: where each sprite goes and how it is turned.
struct Placement {
    float x, y, degrees;
};
enum class Variant { Unscaled, Scaled, SceneRotated, AllRotated };
inline const char* variantName(Variant v) {
    switch (v) {
        case Variant::Unscaled:
            return "nearest, unscaled";
        case Variant::Scaled:
            return "bilinear, scale 1.2";
        case Variant::SceneRotated:
            return "bilinear, scale 1.2, 10 rotated";
        case Variant::AllRotated:
            return "bilinear, scale 1.2, all rotated";
    }
    return "";
}
inline std::vector<Placement> scene(Variant v) {
    Lcg rng;
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        float x = rng.next() * (kFrameW - kSpriteW * kScale), y = rng.next() * (kFrameH - kSpriteH * kScale);
        float angle = 15 + rng.next() * 60;
        bool rotated =
            v == Variant::AllRotated || (v == Variant::SceneRotated && i % (kSprites / kRotated) == 0);
        out.push_back({std::round(x), std::round(y), rotated ? angle : 0.0f});
    }
    return out;
}
// Sprite pixels -> frame pixels: scaled and turned about the sprite's centre, centre placed at
// (x, y) + half the scaled size.
inline AffineTransform placementTransform(const Placement& p, float scale) {
    float r = p.degrees * float(M_PI) / 180, cs = std::cos(r) * scale, sn = std::sin(r) * scale;
    AffineTransform t{cs, sn, -sn, cs, 0, 0};
    Vec2 centre = t.apply({kSpriteW / 2.0f, kSpriteH / 2.0f});
    t.tx = p.x + kSpriteW * scale / 2 - centre.x;
    t.ty = p.y + kSpriteH * scale / 2 - centre.y;
    return t;
}

inline const Image& sprite() {
    static Image img = softSprite(kSpriteW, kSpriteH);
    return img;
}

// ---- naive drawing ------------------------------------------------------------------------

// Composites `src` (through `mask`, when given) onto `dst` with `op` (Over unless told) and the transform
// (source pixels -> frame pixels), directly with pixman.
inline void pixmanDraw(pixman_image_t* dst, pixman_image_t* src, int srcW, int srcH, const AffineTransform& t,
                       pixman_filter_t filter, pixman_op_t op = PIXMAN_OP_OVER,
                       pixman_image_t* mask = nullptr) {
    Rect box = t.applyToRect(Rect(0, 0, float(srcW), float(srcH)));
    int x0 = int(std::floor(box.minX())), y0 = int(std::floor(box.minY()));
    int x1 = int(std::ceil(box.maxX())), y1 = int(std::ceil(box.maxY()));
    AffineTransform inv = t.inverted();
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = pixman_double_to_fixed(inv.a), m.matrix[0][1] = pixman_double_to_fixed(inv.c);
    m.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    m.matrix[1][0] = pixman_double_to_fixed(inv.b), m.matrix[1][1] = pixman_double_to_fixed(inv.d);
    m.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, filter, nullptr, 0);
    pixman_image_composite32(op, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

inline pixman_image_t* pixmanWrap(const Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width(), img.height(),
                                    const_cast<uint32_t*>(img.data()), img.stride());
}

// An SDL texture of a premultiplied image (SDL blends straight alpha: it gets the picture
// un-premultiplied).
inline SDL_Texture* sdlTexture(SDL_Renderer* renderer, const Image& img, SDL_ScaleMode mode) {
    SDL_Surface* pic =
        SDL_CreateRGBSurfaceWithFormat(0, img.width(), img.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pic->pixels) + y * pic->pitch);
        for (int x = 0; x < img.width(); ++x) row[x] = packPixel(unpremultiply(img.row(y)[x]));
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, pic);
    SDL_FreeSurface(pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, mode);
    return tex;
}

}  // namespace benchscene
