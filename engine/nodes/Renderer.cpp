#include "engine/nodes/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderPool.h"
#include "engine/render/SpanRaster.h"

namespace engine {

namespace {

Renderer* g_current = nullptr;
Renderer* g_installed = nullptr;

// What each texture reported of its changes: its version (one more per report) and, for the latest
// reports that named a part of the texture, those parts. Every version after `wholeAt` has its part
// listed, so the change between two such versions is known to lie within their parts.
struct ChangeLog {
    uint64_t version = 0;
    uint64_t wholeAt = 0;
    std::vector<std::pair<uint64_t, PixelRect>> parts;  // (version, texture pixels), oldest first
};
constexpr size_t kMaxChangeParts = 32;

std::unordered_map<uint64_t, ChangeLog>& changeLogs() {
    static std::unordered_map<uint64_t, ChangeLog> map;
    return map;
}

// The parts of texture `id` that changed from version `from` to version `to`; false when some change
// in between did not say where (or is too old to be listed).
bool changedParts(uint64_t id, uint64_t from, uint64_t to, std::vector<PixelRect>& out) {
    auto it = changeLogs().find(id);
    if (it == changeLogs().end() || it->second.wholeAt > from) return false;
    for (const auto& [version, part] : it->second.parts)
        if (version > from && version <= to) out.push_back(part);
    return true;
}

AffineTransform mappingFor(const View& view) {
    const Rect vp = view.getViewport();
    const float h = view.getFrameSize().height;
    // x' = vx + x * sx; y' = h - (vy + y * sy)
    return {view.getScaleX(), 0, 0, -view.getScaleY(), vp.origin.x, h - vp.origin.y};
}

PixelRect pixelBounds(const Rect& r) {
    if (!(r.size.width > 0) || !(r.size.height > 0)) return {};
    const double x0 = std::floor(double(r.minX())) - 1, y0 = std::floor(double(r.minY())) - 1;
    const double x1 = std::ceil(double(r.maxX())) + 1, y1 = std::ceil(double(r.maxY())) + 1;
    auto clampi = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
    return {clampi(x0), clampi(y0), clampi(x1) - clampi(x0), clampi(y1) - clampi(y0)};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t area(const PixelRect& r) {
    return r.empty() ? 0 : int64_t(r.width) * r.height;
}

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void rect(const PixelRect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
    void transform(const AffineTransform& t) { add(t.a), add(t.b), add(t.c), add(t.d), add(t.tx), add(t.ty); }
};

// The largest opaque rectangle found by growing from the picture's centre (empty when the centre is
// not opaque), cached per texture and version. Main thread only.
PixelRect opaqueRect(const Texture& texture) {
    struct Entry {
        uint64_t version;
        PixelRect rect;
    };
    static std::unordered_map<uint64_t, Entry> cache;
    const uint64_t version = Renderer::textureVersion(texture.id());
    auto it = cache.find(texture.id());
    if (it != cache.end() && it->second.version == version) return it->second.rect;
    const Image& img = texture.image();
    PixelRect r;
    if (!img.empty() && (img.row(img.height() / 2)[img.width() / 2] >> 24) == 255) {
        r = {img.width() / 2, img.height() / 2, 1, 1};
        auto rowOpaque = [&](int y, int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                if ((img.row(y)[x] >> 24) != 255) return false;
            return true;
        };
        auto colOpaque = [&](int x, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                if ((img.row(y)[x] >> 24) != 255) return false;
            return true;
        };
        for (bool grew = true; grew;) {
            grew = false;
            if (r.y > 0 && rowOpaque(r.y - 1, r.x, r.right())) --r.y, ++r.height, grew = true;
            if (r.bottom() < img.height() && rowOpaque(r.bottom(), r.x, r.right())) ++r.height, grew = true;
            if (r.x > 0 && colOpaque(r.x - 1, r.y, r.bottom())) --r.x, ++r.width, grew = true;
            if (r.right() < img.width() && colOpaque(r.right(), r.y, r.bottom())) ++r.width, grew = true;
        }
    }
    if (cache.size() > 4096) cache.clear();
    cache[texture.id()] = {version, r};
    return r;
}

}  // namespace

struct Renderer::Op {
    enum class Kind { Quad, Fill, Stencil } kind = Kind::Quad;
    // Quad
    std::shared_ptr<Texture> texture;
    uint64_t textureId = 0, textureVersion = 0;
    PixelRect source;  // never empty
    Sampling sampling = Sampling::Bilinear;
    Color3B tint;
    // Fill
    Rect rect;
    Color4B colour;
    // Quad and fill
    AffineTransform toPixel;  // source (or rect) space -> target pixels
    float opacity = 1;
    BlendFunc blend;
    // Stencil
    std::shared_ptr<std::vector<Op>> stencil, content;
    float threshold = 0;
    // Every kind
    PixelRect clip;    // the clip in force
    PixelRect bounds;  // pixels the op may change (within the clip)
    uint64_t hash = 0;
    uint64_t shapeHash = 0;  // the hash without the texture's version
    // Where the op replaces what lies under it with opaque pixels: a rectangle in its own space
    // (source pixels, or the fill's rectangle), empty when nowhere; and the pixel -> own-space map.
    Rect opaque;
    AffineTransform fromPixel;

    void computeHash() {
        Hasher h;
        h.add(kind);
        h.rect(clip);
        h.rect(bounds);
        switch (kind) {
            case Kind::Quad:
                h.add(textureId), h.rect(source), h.add(sampling);
                h.add(tint.r), h.add(tint.g), h.add(tint.b);
                break;
            case Kind::Fill:
                h.add(rect.origin.x), h.add(rect.origin.y), h.add(rect.size.width), h.add(rect.size.height);
                h.add(colour.r), h.add(colour.g), h.add(colour.b), h.add(colour.a);
                break;
            case Kind::Stencil:
                h.add(threshold);
                for (const Op& o : *stencil) h.add(o.hash);
                h.add(uint64_t(0x5eed));
                for (const Op& o : *content) h.add(o.hash);
                break;
        }
        if (kind != Kind::Stencil) {
            h.transform(toPixel), h.add(opacity), h.add(blend.src), h.add(blend.dst);
        }
        shapeHash = h.h;
        if (kind == Kind::Quad) h.add(textureVersion);
        hash = h.h;
    }

    // Whether o draws the same; with anyVersion, of the texture in any version.
    bool sameAs(const Op& o, bool anyVersion = false) const {
        if ((anyVersion ? shapeHash != o.shapeHash : hash != o.hash) || kind != o.kind || !(clip == o.clip) ||
            !(bounds == o.bounds))
            return false;
        switch (kind) {
            case Kind::Quad:
                if (textureId != o.textureId || (!anyVersion && textureVersion != o.textureVersion) ||
                    !(source == o.source) || sampling != o.sampling || !(tint == o.tint))
                    return false;
                break;
            case Kind::Fill:
                if (!(rect == o.rect) || !(colour == o.colour)) return false;
                break;
            case Kind::Stencil: {
                if (threshold != o.threshold || stencil->size() != o.stencil->size() ||
                    content->size() != o.content->size())
                    return false;
                for (size_t i = 0; i < stencil->size(); ++i)
                    if (!(*stencil)[i].sameAs((*o.stencil)[i])) return false;
                for (size_t i = 0; i < content->size(); ++i)
                    if (!(*content)[i].sameAs((*o.content)[i])) return false;
                return true;
            }
        }
        return toPixel == o.toPixel && opacity == o.opacity && blend == o.blend;
    }
};

struct Renderer::Target {
    Image* image = nullptr;
    AffineTransform mapping;
    std::shared_ptr<Texture> texture;
    std::vector<PixelRect> clips;  // pixel clips; the first is the whole target
    std::vector<Op> ops;
    std::vector<Op>* sink = nullptr;  // where ops go now (ops, or a stencil's lists)
};

// A picture drawn ahead (prepare()).
struct Renderer::Prepared {
    const Node* node = nullptr;
    std::weak_ptr<const Node> alive;  // the node's own (a node at the same address later is not it)
    std::unique_ptr<Surface> surface;
    bool showing(const Node& n) const { return node == &n && !alive.expired(); }
    std::vector<Op> ops;  // what it shows; holding their textures until every band is drawn
    int bandsDone = 0;
};

// Rasters of still quads (see Renderer.h), keyed by the op's hash, and the still quads on their way
// to earning one.
struct Renderer::Raster {
    Op key;          // the op it shows, without its texture
    PixelRect rect;  // the frame pixels it holds: the op's bounds within the frame
    Image image;
    bool used = false;
};

struct Renderer::RasterCache {
    using Entry = Raster;
    std::unordered_multimap<uint64_t, std::unique_ptr<Entry>> entries;
    int64_t pixels = 0;
    // Per still op (by hash): the pixels of it redrawn directly since it stood still.
    struct Candidate {
        int64_t redrawn = 0;
        bool seen = false;
    };
    std::unordered_map<uint64_t, Candidate> candidates;
    int64_t builtPixels = 0;  // in the last frame
    void clear() {
        entries.clear();
        candidates.clear();
        pixels = 0;
    }
};

namespace {

constexpr int kTile = 64;
// Damaged tiles side by side are drawn together, up to this many when a pool shares them out.
constexpr int kRunTiles = 8;
// Quads smaller than this are cheap enough to sample directly.
constexpr int64_t kMinRasterPixels = 2048;
// The rasters built in one frame hold at most a quarter of the frame's pixels: a frame where many
// quads earn one at once spreads them over the next frames, and a quad larger than that share keeps
// being drawn directly (its damaged parts cost less than building it would).
constexpr int kRasterBuildFrameShare = 4;

bool nearInt(float v) {
    return std::fabs(v - std::round(v)) < 1e-4f;
}

// Whether a still quad pays for a raster of its own: large, composited Over, and not already on the
// compositor's fast path (untinted, unscaled, integer offset).
// Whether a quad is drawn by pixman's unscaled paths: untinted, opaque, at a whole-pixel offset.
bool onFastPath(const Renderer::Op& op) {
    const AffineTransform& t = op.toPixel;
    return op.kind == Renderer::Op::Kind::Quad && t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 &&
           nearInt(t.tx) && nearInt(t.ty) && op.tint == Color3B::white() && op.opacity >= 1;
}

bool worthRaster(const Renderer::Op& op) {
    if (op.kind != Renderer::Op::Kind::Quad || requireBlendOp(op.blend) != BlendOp::Over) return false;
    if (int64_t(op.bounds.width) * op.bounds.height < kMinRasterPixels) return false;
    return !onFastPath(op);
}

// Whether the op paints every pixel of `tile` opaque (so nothing drawn before it shows there).
bool coversTile(const Renderer::Op& op, const PixelRect& tile) {
    if (op.opaque.size.width <= 0 || op.opaque.size.height <= 0) return false;
    if (!(op.clip.intersect(tile) == tile) || !(op.bounds.intersect(tile) == tile)) return false;
    // The tile's corner pixel centres, taken back to the op's own space: the quad is convex, so the
    // tile lies inside when its corners do.
    const float x0 = float(tile.x) + 0.5f, y0 = float(tile.y) + 0.5f;
    const float x1 = float(tile.right()) - 0.5f, y1 = float(tile.bottom()) - 0.5f;
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        Vec2 q = op.fromPixel.apply(p);
        if (q.x < op.opaque.minX() || q.x > op.opaque.maxX() || q.y < op.opaque.minY() ||
            q.y > op.opaque.maxY())
            return false;
    }
    return true;
}

// The pixels whose centres lie where the op surely paints opaque: for ops that map their own space to
// pixels without turning (empty otherwise), one pixel inside the exact edge, within the op's clip.
PixelRect opaquePixels(const Renderer::Op& op) {
    if (op.opaque.size.width <= 0 || op.opaque.size.height <= 0) return {};
    const AffineTransform& t = op.toPixel;
    if (t.b != 0 || t.c != 0) return {};
    const Rect p = t.applyToRect(op.opaque);
    const int x0 = int(std::ceil(double(p.minX()) - 0.5)) + 1,
              y0 = int(std::ceil(double(p.minY()) - 0.5)) + 1;
    const int x1 = int(std::floor(double(p.maxX()) - 0.5)) - 1,
              y1 = int(std::floor(double(p.maxY()) - 0.5)) - 1;
    if (x1 < x0 || y1 < y0) return {};
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}.intersect(op.clip).intersect(op.bounds);
}

// Calls f with each of the up to four rectangles of `outer` around `inner` (which lies within it):
// the bands above and below, then the parts left and right of it.
template <class F>
void forEachAround(const PixelRect& outer, const PixelRect& inner, F&& f) {
    if (inner.y > outer.y) f(PixelRect{outer.x, outer.y, outer.width, inner.y - outer.y});
    if (inner.bottom() < outer.bottom())
        f(PixelRect{outer.x, inner.bottom(), outer.width, outer.bottom() - inner.bottom()});
    if (inner.x > outer.x) f(PixelRect{outer.x, inner.y, inner.x - outer.x, inner.height});
    if (inner.right() < outer.right())
        f(PixelRect{inner.right(), inner.y, outer.right() - inner.right(), inner.height});
}

// Below this many pixels, a part hidden under an opaque op above is drawn anyway rather than cut
// out, when cutting it out splits what is left (every part is a draw call of its own); and a
// draw is cut into at most kMaxVisibleParts parts.
constexpr int64_t kMinHiddenPixels = 1024;
constexpr size_t kMaxVisibleParts = 16;

// What the opaque rectangles of the ops above (`above`, n of them) leave of `vis`, as disjoint
// rectangles in `parts` (none when they cover it).
void visibleParts(const PixelRect& vis, const std::vector<PixelRect>& solid, const uint32_t* above, size_t n,
                  std::vector<PixelRect>& parts) {
    parts.assign(1, vis);
    for (size_t j = 0; j < n && !parts.empty(); ++j) {
        const PixelRect& o = solid[above[j]];
        if (o.empty()) continue;
        for (size_t i = 0; i < parts.size();) {
            const PixelRect p = parts[i];
            const PixelRect c = o.intersect(p);
            if (c.empty()) {
                ++i;
                continue;
            }
            const bool spans =
                (c.x == p.x && c.width == p.width && (c.y == p.y || c.bottom() == p.bottom())) ||
                (c.y == p.y && c.height == p.height && (c.x == p.x || c.right() == p.right()));
            if (!spans && (area(c) < kMinHiddenPixels || parts.size() + 3 > kMaxVisibleParts)) {
                ++i;
                continue;
            }
            parts[i] = parts.back();
            parts.pop_back();
            forEachAround(p, c, [&](const PixelRect& r) { parts.push_back(r); });
            // parts[i] is now a part not yet tried against o (or one of p's pieces, which miss it).
        }
    }
}

// Carries out ops on `target`, with pixel coordinates shifted by (-dx, -dy), within the
// compositor's current clip.
// For each marked tile of a frame (a non-empty rectangle), the topmost of the ops that `use` takes
// that covers the whole tile with opaque pixels; -1 where none does.
template <class Use>
std::vector<long> topCovers(const std::vector<Renderer::Op>& ops, const std::vector<PixelRect>& marked,
                            const PixelRect& whole, Use use) {
    const int cols = (whole.width + kTile - 1) / kTile;
    std::vector<long> cover(marked.size(), -1);
    for (size_t k = 0; k < ops.size(); ++k) {
        if (!use(k) || ops[k].opaque.size.width <= 0 || ops[k].opaque.size.height <= 0) continue;
        const PixelRect b = ops[k].bounds.intersect(whole);
        if (b.empty()) continue;
        for (int ty = b.y / kTile; ty <= (b.bottom() - 1) / kTile; ++ty)
            for (int tx = b.x / kTile; tx <= (b.right() - 1) / kTile; ++tx)
                if (const size_t i = size_t(ty * cols + tx);
                    !marked[i].empty() &&
                    coversTile(ops[k], PixelRect{tx * kTile, ty * kTile, kTile, kTile}.intersect(whole)))
                    cover[i] = long(k);
    }
    return cover;
}

// What changed from one frame's ops to the next: the bounds of an op that is new, changed or moved in
// the drawing order (by its index now), of an op that went (by its index then), or the changed part
// of a texture that an op otherwise unchanged shows.
struct Change {
    PixelRect rect;
    long now = -1, old = -1;
};

struct Matching {
    std::vector<Change> damage;
    std::vector<char> keep;   // per op now: unchanged since the previous frame, in the same order
    std::vector<long> match;  // per op now: its index in the previous frame, -1 when new
};

// Matches every op with an equal one of the previous frame; an op that matched but moved in the
// drawing order relative to the others counts as changed.
Matching matchOps(const std::vector<Renderer::Op>& now, const std::vector<Renderer::Op>& previous,
                  const PixelRect& whole) {
    using Kind = Renderer::Op::Kind;
    Matching m;
    std::unordered_multimap<uint64_t, size_t> byHash;
    byHash.reserve(previous.size());
    for (size_t j = 0; j < previous.size(); ++j) byHash.emplace(previous[j].hash, j);
    std::vector<char> oldUsed(previous.size(), 0);
    m.match.assign(now.size(), -1);
    for (size_t i = 0; i < now.size(); ++i) {
        auto range = byHash.equal_range(now[i].hash);
        long best = -1;
        for (auto it = range.first; it != range.second; ++it) {
            size_t j = it->second;
            if (!oldUsed[j] && now[i].sameAs(previous[j]) && (best < 0 || long(j) < best)) best = long(j);
        }
        if (best >= 0) oldUsed[size_t(best)] = 1, m.match[i] = best;
    }
    // A quad that differs from one left of the previous frame only in its texture's version, where
    // the texture said which parts of it changed, is matched too: only those parts are damaged (when
    // it keeps its place in the order; otherwise all of it, as for any change).
    std::vector<Change> partial;
    {
        std::unordered_multimap<uint64_t, size_t> byShape;
        for (size_t j = 0; j < previous.size(); ++j)
            if (!oldUsed[j] && previous[j].kind == Kind::Quad) byShape.emplace(previous[j].shapeHash, j);
        std::vector<PixelRect> parts;
        for (size_t i = 0; i < now.size() && !byShape.empty(); ++i) {
            if (m.match[i] >= 0 || now[i].kind != Kind::Quad) continue;
            auto range = byShape.equal_range(now[i].shapeHash);
            for (auto it = range.first; it != range.second; ++it) {
                const size_t j = it->second;
                const Renderer::Op& was = previous[j];
                if (oldUsed[j] || !now[i].sameAs(was, true)) continue;
                parts.clear();
                if (!changedParts(now[i].textureId, was.textureVersion, now[i].textureVersion, parts)) break;
                oldUsed[j] = 1, m.match[i] = long(j);
                for (const PixelRect& part : parts) {
                    const PixelRect p = part.intersect(now[i].source);
                    if (p.empty()) continue;
                    const Rect local(float(p.x - now[i].source.x) - 0.5f, float(p.y - now[i].source.y) - 0.5f,
                                     float(p.width) + 1.0f, float(p.height) + 1.0f);
                    partial.push_back(
                        {pixelBounds(now[i].toPixel.applyToRect(local)).intersect(now[i].bounds), long(i),
                         long(j)});
                }
                break;
            }
        }
    }
    // Longest increasing run of matched old indices: those keep their order.
    std::vector<long> tailIdx, tailVal, parent(now.size(), -1);
    for (size_t i = 0; i < now.size(); ++i) {
        if (m.match[i] < 0) continue;
        auto pos = std::lower_bound(tailVal.begin(), tailVal.end(), m.match[i]) - tailVal.begin();
        if (size_t(pos) == tailVal.size())
            tailVal.push_back(m.match[i]), tailIdx.push_back(long(i));
        else
            tailVal[size_t(pos)] = m.match[i], tailIdx[size_t(pos)] = long(i);
        parent[i] = pos > 0 ? tailIdx[size_t(pos) - 1] : -1;
    }
    m.keep.assign(now.size(), 0);
    for (long i = tailIdx.empty() ? -1 : tailIdx.back(); i >= 0; i = parent[size_t(i)]) m.keep[size_t(i)] = 1;
    for (size_t i = 0; i < now.size(); ++i)
        if (!m.keep[i]) m.damage.push_back({now[i].bounds, long(i), -1});
    for (const Change& c : partial)
        if (m.keep[size_t(c.now)]) m.damage.push_back(c);
    for (size_t i = 0; i < now.size(); ++i)
        if (!m.keep[i] && m.match[i] >= 0) oldUsed[size_t(m.match[i])] = 0;
    for (size_t j = 0; j < previous.size(); ++j)
        if (!oldUsed[j]) m.damage.push_back({previous[j].bounds, -1, long(j)});
    for (Change& c : m.damage) c.rect = c.rect.intersect(whole);
    std::erase_if(m.damage, [](const Change& c) { return c.rect.empty(); });
    return m;
}

// The damaged part of each tile (empty: the tile keeps its pixels): the changes that fall in it,
// as one rectangle. With `occlusion`, a tile where every change lies under an unchanged op that
// covered it then and covers it now shows the same pixels, and is left as it is.
std::vector<PixelRect> markTiles(const std::vector<Renderer::Op>& ops, const Matching& m,
                                 const PixelRect& whole, bool occlusion) {
    const int cols = (whole.width + kTile - 1) / kTile, rows = (whole.height + kTile - 1) / kTile;
    std::vector<PixelRect> marked(size_t(cols) * size_t(rows));
    std::vector<long> topNow(marked.size(), -1), topOld(marked.size(), -1);
    for (const Change& c : m.damage) {
        const PixelRect& r = c.rect;
        for (int ty = r.y / kTile; ty <= (r.bottom() - 1) / kTile; ++ty)
            for (int tx = r.x / kTile; tx <= (r.right() - 1) / kTile; ++tx) {
                const size_t i = size_t(ty * cols + tx);
                marked[i] = unite(marked[i], r.intersect(PixelRect{tx * kTile, ty * kTile, kTile, kTile}));
                topNow[i] = std::max(topNow[i], c.now), topOld[i] = std::max(topOld[i], c.old);
            }
    }
    if (occlusion) {
        const std::vector<long> cover =
            topCovers(ops, marked, whole, [&](size_t k) { return m.keep[k] != 0; });
        for (size_t i = 0; i < marked.size(); ++i)
            if (!marked[i].empty() && cover[i] > topNow[i] && m.match[size_t(cover[i])] > topOld[i])
                marked[i] = {};
    }
    return marked;
}

// Every tile of the frame, whole.
std::vector<PixelRect> allTiles(const PixelRect& whole, int fromRow = 0, int toRow = -1) {
    const int cols = (whole.width + kTile - 1) / kTile, rows = (whole.height + kTile - 1) / kTile;
    std::vector<PixelRect> marked(size_t(cols) * size_t(rows));
    for (int ty = fromRow; ty < (toRow < 0 ? rows : toRow); ++ty)
        for (int tx = 0; tx < cols; ++tx)
            marked[size_t(ty * cols + tx)] = PixelRect{tx * kTile, ty * kTile, kTile, kTile}.intersect(whole);
    return marked;
}

void runOps(Compositor& comp, const std::vector<Renderer::Op>& ops, int dx, int dy);

// Composites a still raster (an op's pixels over transparent, covering `rect`).
void runRaster(Compositor& comp, const PixelRect& rect, const Image& pixels) {
    const PixelRect area = rect.intersect(comp.clip());
    Image& target = comp.target();
    for (int y = area.y; y < area.bottom(); ++y)
        raster::overRow(target.row(y) + area.x, pixels.row(y - rect.y) + (area.x - rect.x), area.width);
}

// With `replace`, the op's pixels replace what lies under them instead of being composited with its
// blend: the same pixels where it paints opaque ones (its solid part).
void runOp(Compositor& comp, const Renderer::Op& op, int dx, int dy, bool replace = false) {
    using Kind = Renderer::Op::Kind;
    const PixelRect shifted{op.bounds.x - dx, op.bounds.y - dy, op.bounds.width, op.bounds.height};
    if (shifted.intersect(comp.clip()).empty()) return;
    const AffineTransform shift = AffineTransform::translation(float(-dx), float(-dy));
    comp.pushClip(PixelRect{op.clip.x - dx, op.clip.y - dy, op.clip.width, op.clip.height});
    switch (op.kind) {
        case Kind::Quad: {
            QuadDraw q;
            q.image = &op.texture->image();
            q.source = op.source;
            q.transform = (dx || dy) ? op.toPixel.then(shift) : op.toPixel;
            q.opacity = op.opacity;
            q.tint = op.tint;
            q.sampling = op.sampling;
            q.blend = replace ? BlendFunc::replace() : op.blend;
            comp.draw(q);
            break;
        }
        case Kind::Fill:
            comp.fillRect(op.rect, (dx || dy) ? op.toPixel.then(shift) : op.toPixel, op.colour, op.opacity,
                          replace ? BlendFunc::replace() : op.blend);
            break;
        case Kind::Stencil: {
            // The layers cover the whole op, whatever the clip, so that their pixels do not depend on it.
            const PixelRect area = shifted;
            if (area.intersect(comp.clip()).empty()) break;
            Image mask(area.width, area.height), content(area.width, area.height);
            {
                Compositor m(mask);
                runOps(m, *op.stencil, dx + area.x, dy + area.y);
            }
            thresholdAlpha(mask, op.threshold);
            {
                Compositor c(content);
                runOps(c, *op.content, dx + area.x, dy + area.y);
            }
            comp.drawMasked(content, mask, area.x, area.y);
            break;
        }
    }
    comp.popClip();
}

void runOps(Compositor& comp, const std::vector<Renderer::Op>& ops, int dx, int dy) {
    for (const Renderer::Op& op : ops) runOp(comp, op, dx, dy);
}

void releaseTextures(std::vector<Renderer::Op>& ops) {
    for (Renderer::Op& op : ops) {
        op.texture.reset();
        if (op.stencil) releaseTextures(*op.stencil), releaseTextures(*op.content);
    }
}

}  // namespace

Renderer::Renderer(const View& view)
    : frame_(std::make_unique<Surface>(1, 1)), rasters_(std::make_unique<RasterCache>()) {
    setView(view);
}

Renderer::Renderer(int width, int height)
    : frame_(std::make_unique<Surface>(std::max(1, width), std::max(1, height))),
      frameMapping_{1, 0, 0, -1, 0, float(std::max(1, height))},
      rasters_(std::make_unique<RasterCache>()) {}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    if (g_installed == this) {
        g_installed = nullptr;
        Director::shared().setRenderHook(nullptr);
    }
}

void Renderer::setView(const View& view) {
    const int w = std::max(1, int(std::lround(view.getFrameSize().width)));
    const int h = std::max(1, int(std::lround(view.getFrameSize().height)));
    if (w != frame_->width() || h != frame_->height()) frame_ = std::make_unique<Surface>(w, h);
    frameMapping_ = mappingFor(view);
    invalidate();
}

void Renderer::syncView(const View& view) {
    const int w = std::max(1, int(std::lround(view.getFrameSize().width)));
    const int h = std::max(1, int(std::lround(view.getFrameSize().height)));
    if (w != frame_->width() || h != frame_->height() || !(mappingFor(view) == frameMapping_)) setView(view);
}

void Renderer::invalidate() {
    prepared_.reset();
    previous_.clear();
    havePrevious_ = false;
    if (rasters_) rasters_->clear();
}

void Renderer::setClearColor(Color4B straight) {
    if (straight == clearColor_) return;
    clearColor_ = straight;
    invalidate();
}

void Renderer::setOcclusionCulling(bool on) {
    occlusion_ = on;
    invalidate();
}

void Renderer::setDamageTracking(bool on) {
    damageTracking_ = on;
    invalidate();
}

void Renderer::setRasterBudget(size_t bytes) {
    rasterBudget_ = bytes;
    invalidate();
}

Renderer::RasterStats Renderer::rasterStats() const {
    return {rasters_->entries.size(), size_t(rasters_->pixels) * 4, size_t(rasters_->builtPixels) * 4};
}

int64_t Renderer::lastDamagedPixels() const {
    int64_t n = 0;
    for (const PixelRect& r : lastDamage_) n += area(r);
    return n;
}

Renderer* Renderer::current() {
    return g_current ? g_current : g_installed;
}

void Renderer::textureChanged(const Texture& texture) {
    ChangeLog& log = changeLogs()[texture.id()];
    log.wholeAt = ++log.version;
    log.parts.clear();
    Node::markDirty();
}

void Renderer::textureChanged(const Texture& texture, const PixelRect& part) {
    if (part.empty()) return;
    ChangeLog& log = changeLogs()[texture.id()];
    log.parts.emplace_back(++log.version, part);
    if (log.parts.size() > kMaxChangeParts) {
        log.wholeAt = log.parts.front().first;
        log.parts.erase(log.parts.begin());
    }
    Node::markDirty();
}

uint64_t Renderer::textureVersion(uint64_t id) {
    auto& logs = changeLogs();
    auto it = logs.find(id);
    return it == logs.end() ? 0 : it->second.version;
}

void Renderer::installAsRenderHook() {
    g_installed = this;
    installed_ = true;
    Director::shared().setRenderHook([this](Scene& scene) {
        syncView(Director::shared().getView());
        renderScene(scene);
    });
}

Renderer::Target& Renderer::top() {
    if (targets_.empty()) throw std::logic_error("Renderer: drawing outside a frame or target");
    return *targets_.back();
}

const AffineTransform& Renderer::worldToPixel() const {
    return targets_.empty() ? frameMapping_ : targets_.back()->mapping;
}

void Renderer::beginTarget(Image& image, const AffineTransform& mapping, std::shared_ptr<Texture> texture) {
    auto t = std::make_unique<Target>();
    t->image = &image;
    t->mapping = mapping;
    t->texture = std::move(texture);
    t->clips.push_back({0, 0, image.width(), image.height()});
    t->sink = &t->ops;
    targets_.push_back(std::move(t));
}

void Renderer::pushTarget(Image& target, const AffineTransform& worldToPixel,
                          std::shared_ptr<Texture> texture) {
    beginTarget(target, worldToPixel, std::move(texture));
}

void Renderer::popTarget() {
    if (targets_.empty()) throw std::logic_error("Renderer: popTarget without pushTarget");
    std::unique_ptr<Target> t = std::move(targets_.back());
    targets_.pop_back();
    execute(*t, true);
    if (!t->texture) return;
    // Only the pixels the pass drew changed: a later frame redraws only where they show (a stroke
    // painted into a large canvas costs its own few pixels, not the canvas's).
    PixelRect drawn;
    for (const Op& op : t->ops) drawn = unite(drawn, op.bounds);
    textureChanged(*t->texture, drawn);
}

void Renderer::execute(Target& t, bool) {
    Compositor comp(*t.image);
    comp.setPool(pool_);
    runOps(comp, t.ops, 0, 0);
}

void Renderer::record(Op op) {
    Target& t = top();
    op.clip = t.clips.back();
    op.bounds = op.bounds.intersect(op.clip);
    if (op.bounds.empty() && op.kind != Op::Kind::Stencil) return;
    op.computeHash();
    t.sink->push_back(std::move(op));
}

void Renderer::drawTexture(const TextureDraw& d) {
    if (!d.texture || d.alpha <= 0) return;
    // The size answers at once; a pending texture's pixels (its decode) are waited for only once the
    // quad shows within the clip (a picture outside the frame, as the home's girls before they slide
    // in, is not waited for).
    const PixelRect whole{0, 0, d.texture->width(), d.texture->height()};
    PixelRect src = d.source.empty() ? whole : d.source.intersect(whole);
    if (src.empty()) return;
    requireBlendOp(d.blend);
    // Shown size of the source (turned back when stored rotated).
    const float sw = float(d.rotated ? src.height : src.width),
                sh = float(d.rotated ? src.width : src.height);
    const Rect q = (d.quad.size.width > 0 && d.quad.size.height > 0) ? d.quad : Rect(0, 0, sw, sh);
    // Shown pixel (fx, fy), y down -> node space.
    const float kx = q.size.width / sw, ky = q.size.height / sh;
    AffineTransform shownToNode{
        d.flipX ? -kx : kx,           0, 0, d.flipY ? ky : -ky, d.flipX ? q.maxX() : q.minX(),
        d.flipY ? q.minY() : q.maxY()};
    // Stored (u, v) -> shown: turned 90 degrees clockwise when stored, so fx = v, fy = H - u.
    AffineTransform storedToShown =
        d.rotated ? AffineTransform{0, -1, 1, 0, 0, float(src.width)} : AffineTransform{};
    Op op;
    op.kind = Op::Kind::Quad;
    op.texture = d.texture;
    op.textureId = d.texture->id();
    op.textureVersion = textureVersion(op.textureId);
    op.source = src;
    op.sampling = d.sampling.value_or(d.texture->sampling());
    op.tint = d.tint;
    op.toPixel = storedToShown.then(shownToNode).then(d.nodeToWorld).then(worldToPixel());
    op.opacity = std::min(1.0f, d.alpha);
    op.blend = d.blend;
    // Bilinear sampling fades out over half a texel beyond the source's edge (more than a pixel when
    // magnified).
    op.bounds = pixelBounds(
        op.toPixel.applyToRect(Rect(-0.5f, -0.5f, float(src.width) + 1.0f, float(src.height) + 1.0f)));
    if (op.bounds.intersect(top().clips.back()).empty()) return;
    // Settled here, on the main thread: the tile threads read only settled textures.
    d.texture->settle();
    if (op.opacity >= 1 && requireBlendOp(op.blend) == BlendOp::Over) {
        const PixelRect o = opaqueRect(*d.texture).intersect(src);
        if (!o.empty()) {
            // Samples at least half a texel inside the opaque texels see only opaque ones.
            const float inset = op.sampling == Sampling::Bilinear ? 0.5f : 0.0f;
            op.opaque = Rect(float(o.x - src.x) + inset, float(o.y - src.y) + inset,
                             float(o.width) - 2 * inset, float(o.height) - 2 * inset);
            op.fromPixel = op.toPixel.inverted();
        }
    }
    record(std::move(op));
}

void Renderer::drawTexture(const std::shared_ptr<Texture>& texture, const PixelRect& source,
                           const AffineTransform& nodeToWorld, Size contentSize, float alpha, Color3B tint,
                           BlendFunc blend, std::optional<Sampling> sampling) {
    TextureDraw d;
    d.texture = texture;
    d.source = source;
    d.quad = Rect(0, 0, contentSize.width, contentSize.height);
    d.nodeToWorld = nodeToWorld;
    d.alpha = alpha;
    d.tint = tint;
    d.blend = blend;
    d.sampling = sampling;
    drawTexture(d);
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B straight, float alpha,
                        BlendFunc blend) {
    if (alpha <= 0 || !(rect.size.width > 0) || !(rect.size.height > 0)) return;
    requireBlendOp(blend);
    Op op;
    op.kind = Op::Kind::Fill;
    op.rect = rect;
    op.colour = straight;
    op.toPixel = nodeToWorld.then(worldToPixel());
    op.opacity = std::min(1.0f, alpha);
    op.blend = blend;
    op.bounds = pixelBounds(op.toPixel.applyToRect(rect));
    const BlendOp bop = requireBlendOp(blend);
    if (op.opacity >= 1 && straight.a == 255 && (bop == BlendOp::Over || bop == BlendOp::Replace)) {
        op.opaque = rect;
        op.fromPixel = op.toPixel.inverted();
    }
    record(std::move(op));
}

void Renderer::pushClip(const Rect& worldRect) {
    Target& t = top();
    const Rect r = worldToPixel().applyToRect(worldRect);
    // Edges rounded to the nearest pixel boundary, as the compositor does.
    const int x0 = int(std::lround(r.minX())), y0 = int(std::lround(r.minY()));
    const int x1 = int(std::lround(r.maxX())), y1 = int(std::lround(r.maxY()));
    PixelRect p{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    p = p.intersect(t.clips.back());
    if (p.empty()) p = {t.clips.back().x, t.clips.back().y, 0, 0};
    t.clips.push_back(p);
}

void Renderer::popClip() {
    Target& t = top();
    if (t.clips.size() <= 1) throw std::logic_error("Renderer: popClip without pushClip");
    t.clips.pop_back();
}

void Renderer::drawStenciled(const std::function<void()>& stencil, const std::function<void()>& content,
                             float threshold) {
    Target& t = top();
    Op op;
    op.kind = Op::Kind::Stencil;
    op.threshold = threshold;
    op.stencil = std::make_shared<std::vector<Op>>();
    op.content = std::make_shared<std::vector<Op>>();
    std::vector<Op>* saved = t.sink;
    const size_t clipDepth = t.clips.size();
    try {
        t.sink = op.stencil.get();
        if (stencil) stencil();
        t.sink = op.content.get();
        if (content) content();
    } catch (...) {
        t.sink = saved;
        t.clips.resize(clipDepth);
        throw;
    }
    t.sink = saved;
    PixelRect s, c;
    for (const Op& o : *op.stencil) s = unite(s, o.bounds);
    for (const Op& o : *op.content) c = unite(c, o.bounds);
    op.bounds = s.intersect(c);
    if (op.bounds.empty()) return;
    record(std::move(op));
}

std::vector<PixelRect> Renderer::drawTiles(Surface& surface, const std::vector<Op>& ops,
                                           const std::vector<PixelRect>& marked,
                                           const std::vector<const Raster*>& raster) {
    Image& img = surface.image();
    const PixelRect whole{0, 0, img.width(), img.height()};
    const int cols = (img.width() + kTile - 1) / kTile;
    // The damaged parts of tiles side by side in a row are drawn as one run when they meet at the
    // tiles' edge on the same rows and the same op is the topmost to cover each of those tiles with
    // opaque pixels (or none is): every op's rows then start once per run instead of once per tile,
    // and each run starts drawing where its tiles would have. A run holds up to kRunTiles tiles
    // when a pool shares the runs out (a frame that redraws enough to pay for waking it); on one
    // thread, up to a row.
    const std::vector<long> tileCover = occlusion_
                                            ? topCovers(ops, marked, whole, [](size_t) { return true; })
                                            : std::vector<long>(marked.size(), -1);
    int64_t pixels = 0;
    for (const PixelRect& d : marked) pixels += area(d);
    const bool spread = pool_ && pool_->worthSpreading(long(pixels));
    const int maxWidth = kTile * (spread ? kRunTiles : cols);
    std::vector<PixelRect> tiles;
    std::vector<int> tileAt(marked.size(), -1);
    for (size_t i = 0; i < marked.size(); ++i) {
        const PixelRect& d = marked[i];
        if (d.empty()) continue;
        if (i % size_t(cols) != 0 && tileAt[i - 1] >= 0) {
            PixelRect& run = tiles.back();
            if (run.right() == d.x && run.y == d.y && run.height == d.height &&
                tileCover[i - 1] == tileCover[i] && run.width < maxWidth) {
                run.width += d.width;
                tileAt[i] = int(tiles.size()) - 1;
                continue;
            }
        }
        tiles.push_back(d);
        tileAt[i] = int(tiles.size()) - 1;
    }
    // The ops touching each damaged run, in drawing order (binned: run i's are
    // binOps[binStart[i], binStart[i + 1])).
    std::vector<uint32_t> binStart(tiles.size() + 1, 0), binOps;
    std::vector<uint32_t> lastOp(tiles.size());  // a run spans several tiles: each op once per run
    auto forTiles = [&](uint32_t k, auto&& f) {
        const PixelRect b = ops[k].bounds.intersect(whole);
        if (b.empty()) return;
        for (int ty = b.y / kTile; ty <= (b.bottom() - 1) / kTile; ++ty)
            for (int tx = b.x / kTile; tx <= (b.right() - 1) / kTile; ++tx)
                if (int i = tileAt[size_t(ty * cols + tx)]; i >= 0 && lastOp[size_t(i)] != k + 1)
                    f(i), lastOp[size_t(i)] = k + 1;
    };
    for (uint32_t k = 0; k < ops.size(); ++k) forTiles(k, [&](int i) { ++binStart[size_t(i) + 1]; });
    for (size_t i = 0; i < tiles.size(); ++i) binStart[i + 1] += binStart[i];
    binOps.resize(binStart.back());
    {
        std::fill(lastOp.begin(), lastOp.end(), 0);
        std::vector<uint32_t> fill(binStart.begin(), binStart.end() - 1);
        for (uint32_t k = 0; k < ops.size(); ++k) forTiles(k, [&](int i) { binOps[fill[size_t(i)]++] = k; });
    }
    // Where each op surely paints opaque pixels, as a pixel rectangle (axis-aligned ops only).
    std::vector<PixelRect> solid(ops.size());
    if (occlusion_)
        for (size_t k = 0; k < ops.size(); ++k) solid[k] = opaquePixels(ops[k]);

    auto drawTile = [&](int i) {
        const PixelRect& r = tiles[size_t(i)];
        const uint32_t* bin = binOps.data() + binStart[size_t(i)];
        const size_t n = binStart[size_t(i) + 1] - binStart[size_t(i)];
        size_t start = 0;
        bool covered = false;
        if (occlusion_) {
            for (size_t k = n; k-- > 0;) {
                if (coversTile(ops[bin[k]], r)) {
                    start = k, covered = true;
                    break;
                }
            }
        }
        if (!covered) surface.clear(r, clearColor_);
        Compositor comp(img);
        comp.pushClip(r);
        std::vector<PixelRect> parts;
        for (size_t k = start; k < n; ++k) {
            const Op& op = ops[bin[k]];
            // What the opaque pixels of the ops above leave of this one.
            const PixelRect vis = op.bounds.intersect(r);
            if (vis.empty()) continue;
            if (occlusion_)
                visibleParts(vis, solid, bin + k + 1, n - k - 1, parts);
            else
                parts.assign(1, vis);
            const Raster* e = raster.empty() ? nullptr : raster[bin[k]];
            auto draw = [&](const PixelRect& area, bool replace) {
                comp.pushClip(area);
                if (e)
                    runRaster(comp, e->rect, e->image);
                else
                    runOp(comp, op, 0, 0, replace);
                comp.popClip();
            };
            // Where a quad on pixman's unscaled paths paints opaque pixels they replace what lies under
            // them: pixman's copy instead of its blend (the same pixels, at about twice the speed); the
            // rest of it is drawn as usual. (Elsewhere sampling costs more than the blend: no split.)
            const bool copies = occlusion_ && !e && onFastPath(op);
            for (const PixelRect& part : parts) {
                const PixelRect inner = copies ? part.intersect(solid[bin[k]]) : PixelRect{};
                if (inner.empty()) {
                    draw(part, false);
                    continue;
                }
                draw(inner, true);
                forEachAround(part, inner, [&](const PixelRect& around) { draw(around, false); });
            }
        }
    };
    if (tiles.size() > 1 && spread)
        pool_->run(int(tiles.size()), drawTile);
    else
        for (size_t i = 0; i < tiles.size(); ++i) drawTile(int(i));
    return tiles;
}

std::vector<Renderer::Op> Renderer::recordFrame(Node& node, const AffineTransform& parentToWorld,
                                                Image& image) {
    Renderer* savedCurrent = g_current;
    g_current = this;
    const size_t depth = targets_.size();
    beginTarget(image, frameMapping_, nullptr);
    try {
        node.visit(*this, parentToWorld, 1.0f);
    } catch (...) {
        targets_.resize(depth);
        g_current = savedCurrent;
        invalidate();
        throw;
    }
    g_current = savedCurrent;
    // Targets the nodes left open are closed here.
    while (targets_.size() > depth + 1) popTarget();
    std::unique_ptr<Target> t = std::move(targets_.back());
    targets_.pop_back();
    return std::move(t->ops);
}

bool Renderer::prepare(Node& node) {
    if (prepared_ && !prepared_->showing(node)) prepared_.reset();
    if (!prepared_) {
        auto p = std::make_unique<Prepared>();
        p->node = &node;
        p->alive = node.weak_from_this();
        if (p->alive.expired()) return true;  // not held by a shared_ptr: nothing to prepare for
        p->surface = std::make_unique<Surface>(frame_->width(), frame_->height());
        p->ops = recordFrame(node, AffineTransform::identity(), p->surface->image());
        prepared_ = std::move(p);
    }
    Prepared& p = *prepared_;
    if (p.bandsDone == kPrepareBands) return true;
    // A band of whole tile rows per call.
    const int rows = (frame_->height() + kTile - 1) / kTile;
    const int from = rows * p.bandsDone / kPrepareBands, to = rows * (p.bandsDone + 1) / kPrepareBands;
    drawTiles(*p.surface, p.ops, allTiles({0, 0, frame_->width(), frame_->height()}, from, to), {});
    if (++p.bandsDone == kPrepareBands) releaseTextures(p.ops);
    return p.bandsDone == kPrepareBands;
}

bool Renderer::prepared(const Node& node) const {
    return prepared_ && prepared_->showing(node) && prepared_->bandsDone == kPrepareBands;
}

bool Renderer::adoptPrepared(Node& node, const AffineTransform& parentToWorld) {
    if (!prepared_ || !prepared_->showing(node) || !damageTracking_ ||
        !(parentToWorld == AffineTransform::identity()))
        return false;
    while (!prepare(node)) {
    }
    std::swap(frame_, prepared_->surface);
    previous_ = std::move(prepared_->ops);
    havePrevious_ = true;
    prepared_.reset();
    return true;
}

std::vector<const Renderer::Raster*> Renderer::keepRasters(const std::vector<Op>& ops,
                                                           const std::vector<char>& keep,
                                                           const std::vector<PixelRect>& marked) {
    // A still raster for each kept op that pays for one: built once as many of the op's pixels were
    // redrawn directly, in earlier frames while it stood still, as the raster holds (drawing it
    // piecemeal has then cost as much as the raster would), within the memory budget and this
    // frame's share; rasters of ops that changed or went are dropped.
    const Image& img = frame_->image();
    const PixelRect whole{0, 0, img.width(), img.height()};
    const int cols = (img.width() + kTile - 1) / kTile;
    std::vector<const Raster*> raster(ops.size(), nullptr);
    RasterCache& cache = *rasters_;
    for (auto& [h, e] : cache.entries) e->used = false;
    for (auto& [h, c] : cache.candidates) c.seen = false;
    cache.builtPixels = 0;
    if (!keep.empty()) {
        const int64_t budget = int64_t(rasterBudget_ / 4);
        const int64_t frameShare = int64_t(img.width()) * img.height() / kRasterBuildFrameShare;
        auto redrawnPixels = [&](const PixelRect& r) {  // of r, in the damaged parts of tiles
            int64_t n = 0;
            for (int ty = r.y / kTile; ty <= (r.bottom() - 1) / kTile; ++ty)
                for (int tx = r.x / kTile; tx <= (r.right() - 1) / kTile; ++tx)
                    n += area(r.intersect(marked[size_t(ty * cols + tx)]));
            return n;
        };
        for (size_t i = 0; i < ops.size(); ++i) {
            if (!keep[i] || !worthRaster(ops[i])) continue;
            Raster* found = nullptr;
            auto range = cache.entries.equal_range(ops[i].hash);
            for (auto it = range.first; it != range.second && !found; ++it)
                if (!it->second->used && it->second->key.sameAs(ops[i])) found = it->second.get();
            const PixelRect b = ops[i].bounds.intersect(whole);
            if (!found && !b.empty()) {
                RasterCache::Candidate& candidate = cache.candidates[ops[i].hash];
                candidate.seen = true;
                const int64_t px = area(b), now = redrawnPixels(b);
                if (now > 0 && candidate.redrawn >= px && cache.pixels + px <= budget &&
                    cache.builtPixels + px <= frameShare) {
                    auto e = std::make_unique<Raster>();
                    e->key = ops[i];
                    e->key.texture.reset();
                    e->rect = b;
                    e->image = Image(b.width, b.height);
                    Compositor comp(e->image);
                    comp.setOrigin(b.x, b.y);
                    comp.setPool(pool_);
                    runOp(comp, ops[i], 0, 0);
                    cache.pixels += px;
                    cache.builtPixels += px;
                    found = cache.entries.emplace(ops[i].hash, std::move(e))->second.get();
                    cache.candidates.erase(ops[i].hash);
                } else {
                    candidate.redrawn += now;
                }
            }
            if (found) found->used = true, raster[i] = found;
        }
    }
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        if (it->second->used) {
            ++it;
        } else {
            cache.pixels -= area(it->second->rect);
            it = cache.entries.erase(it);
        }
    }
    std::erase_if(cache.candidates, [](const auto& c) { return !c.second.seen; });
    return raster;
}

void Renderer::renderNode(Node& node, const AffineTransform& parentToWorld) {
    // A picture prepared for this node is the frame to compare with: only what changed since it was
    // recorded is drawn.
    const bool fromPrepared = adoptPrepared(node, parentToWorld);
    std::vector<Op> ops = recordFrame(node, parentToWorld, frame_->image());
    const PixelRect whole{0, 0, frame_->width(), frame_->height()};

    const bool full = !damageTracking_ || !havePrevious_;
    Matching m;
    if (!full) m = matchOps(ops, previous_, whole);
    // Redraw the damaged parts of tiles. In each, drawing starts at the topmost op that covers the whole
    // tile with opaque pixels (what lies under it cannot show); without one the tile is cleared first.
    const std::vector<PixelRect> marked = full ? allTiles(whole) : markTiles(ops, m, whole, occlusion_);
    const std::vector<const Raster*> raster = keepRasters(ops, m.keep, marked);
    const std::vector<PixelRect> drawn = drawTiles(*frame_, ops, marked, raster);
    // Reported as runs along each row.
    std::vector<PixelRect> runs;
    for (const PixelRect& r : drawn) {
        if (!runs.empty() && runs.back().y == r.y && runs.back().right() == r.x &&
            runs.back().height == r.height)
            runs.back().width += r.width;
        else
            runs.push_back(r);
    }

    if (fromPrepared) runs.assign(1, whole);
    lastDamage_ = std::move(runs);
    lastFull_ = full || fromPrepared;
    previous_ = std::move(ops);
    havePrevious_ = true;
    // The previous frame is compared by texture id and version only; it must not keep textures alive.
    releaseTextures(previous_);
}

void Renderer::renderScene(Scene& scene) {
    renderNode(scene, AffineTransform::identity());
}

}  // namespace engine
