// The figures' art as the game stacks it: hair that covers the head's top and leaves the face free,
// wardrobes of many shapes, shoes on the feet and bags that hang from the hand.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/People.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = fs::path(TV_BINARY_DIR) / "res" / "assets" / "iPhone";

// A part image of the pack, read in the world coordinates of its figure (y up), through its at= corner.
class Part {
  public:
    explicit Part(const std::string& path) : path_(path) {
        const assetgen::Asset* a = assetgen::builtinManifest().find(path);
        if (!a) throw std::runtime_error("not in the manifest: " + path);
        at_ = a->optPoint("at").value_or(std::pair{0.0, 0.0});
        s_ = cairo_image_surface_create_from_png((kPack / path).c_str());
        if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + path);
        cairo_surface_flush(s_);
        w_ = cairo_image_surface_get_width(s_);
        h_ = cairo_image_surface_get_height(s_);
    }
    ~Part() { cairo_surface_destroy(s_); }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    // ARGB32 little-endian: blue, green, red, alpha; 0 outside the image
    unsigned char byte(int px, int py, int k) const {
        if (px < 0 || py < 0 || px >= w_ || py >= h_) return 0;
        return cairo_image_surface_get_data(s_)[py * cairo_image_surface_get_stride(s_) + px * 4 + k];
    }
    unsigned char alphaPx(int px, int py) const { return byte(px, py, 3); }
    unsigned char alpha(double x, double y) const {
        return alphaPx(static_cast<int>(std::floor(x - at_.first)),
                       static_cast<int>(std::floor(h_ - (y - at_.second))));
    }
    // The world point of a pixel's centre.
    std::pair<double, double> world(int px, int py) const {
        return {at_.first + px + 0.5, at_.second + h_ - py - 0.5};
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::pair<double, double> at_;
    cairo_surface_t* s_ = nullptr;
    int w_ = 0, h_ = 0;
};

std::string numbered(const std::string& pattern, int n) {
    std::string s = pattern;
    s.replace(s.find("%d"), 2, std::to_string(n));
    return s;
}

// The silhouette (alpha over half) sampled every few pixels.
std::vector<bool> silhouette(const Part& p, int step) {
    std::vector<bool> m;
    for (int y = 0; y < p.height(); y += step)
        for (int x = 0; x < p.width(); x += step) m.push_back(p.alphaPx(x, y) > 128);
    return m;
}

double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / static_cast<double>(either) : 1.0;
}

}  // namespace

TEST(AssetFigures, HairCoversTheTopOfTheHeadAndLeavesTheFaceFree) {
    // The close-up head is the ellipse round (388, 548), 198 by 202; the brows end at 632 and the eyes
    // are at (290, 540) and (486, 540).
    for (int n = 1; n <= 36; ++n) {
        const Part hair(numbered("makeup/hair/%d.png", n));
        SCOPED_TRACE(hair.path());
        // Hair lies on and just outside the head's outline all over its top half: no skin shows above
        // the hairline.
        for (int deg = 20; deg <= 160; deg += 5)
            for (double r : {0.99, 1.03}) {
                const double t = deg * M_PI / 180, x = 388 + 198 * r * std::cos(t),
                             y = 548 + 202 * r * std::sin(t);
                EXPECT_GE(hair.alpha(x, y), 250)
                    << "no hair at " << deg << " degrees, " << r << " of the radius";
            }
        // The brows, eyes, nose, cheeks and mouth stay clear.
        for (auto [x, y] : {std::pair{290.0, 540.0},
                            {486.0, 540.0},
                            {260.0, 612.0},
                            {320.0, 618.0},
                            {456.0, 618.0},
                            {516.0, 612.0},
                            {388.0, 470.0},
                            {270.0, 458.0},
                            {506.0, 458.0},
                            {388.0, 410.0}})
            EXPECT_EQ(hair.alpha(x, y), 0) << "hair over the face at " << x << ", " << y;
    }
}

TEST(AssetFigures, WardrobesComeInManyShapes) {
    // Items of one shape (the same silhouette, whatever their colours and patterns) count once.
    struct Series {
        std::string pattern;
        int count, shapes, colours;  // at least that many shapes, each in at least that many colours
    };
    for (const Series& s : {Series{"makeup/hair/%d.png", 36, 12, 3},
                            {"dress/dress/front/%d.png", 30, 8, 2},
                            {"dress/top/front/%d.png", 30, 8, 2},
                            {"dress/Bottoms/%d.png", 30, 6, 2},
                            {"dress/shoes/%d.png", 10, 8, 1},
                            {"dress/bags/%d.png", 12, 8, 1},
                            {"dress-ladybro/shoes/%d.png", 10, 6, 1},
                            {"dress-ladybro/bags/%d.png", 12, 6, 2}}) {
        SCOPED_TRACE(s.pattern);
        struct Shape {
            std::vector<bool> mask;
            std::set<std::tuple<int, int, int>> colours;
        };
        std::vector<Shape> shapes;
        for (int n = 1; n <= s.count; ++n) {
            const Part p(numbered(s.pattern, n));
            std::vector<bool> m = silhouette(p, 5);
            // the colour of the opaque pixel nearest the middle, coarsely
            std::tuple<int, int, int> colour{-1, -1, -1};
            for (int y = p.height() / 2, dy = 0; dy < p.height() / 2 && std::get<0>(colour) < 0; ++dy)
                for (int yy : {y - dy, y + dy})
                    for (int x = 0; x < p.width() && std::get<0>(colour) < 0; ++x)
                        if (p.alphaPx(x, yy) == 255)
                            colour = {p.byte(x, yy, 2) / 24, p.byte(x, yy, 1) / 24, p.byte(x, yy, 0) / 24};
            auto same = std::find_if(shapes.begin(), shapes.end(),
                                     [&](const Shape& sh) { return overlap(sh.mask, m) > 0.97; });
            if (same == shapes.end()) same = shapes.insert(shapes.end(), Shape{std::move(m), {}});
            same->colours.insert(colour);
        }
        EXPECT_GE(static_cast<int>(shapes.size()), s.shapes);
        for (const Shape& sh : shapes) EXPECT_GE(static_cast<int>(sh.colours.size()), s.colours);
    }
}

TEST(AssetFigures, ShoesStandOnTheFeetAndBagsHangFromTheHand) {
    using namespace assetgen::figure;
    for (int n = 1; n <= 10; ++n) {
        const Part shoes(numbered("dress/shoes/%d.png", n));
        SCOPED_TRACE(shoes.path());
        // under each foot, from the heel to the ball of the foot (the feet point outwards)
        for (double d = 4; d <= 22; d += 6) {
            EXPECT_GE(shoes.alpha(kHeelL - d, kShoeSole + 3), 250) << d;
            EXPECT_GE(shoes.alpha(kHeelR + d, kShoeSole + 3), 250) << d;
        }
        // a pair as wide as the window lets it be
        int left = shoes.width(), right = -1;
        for (int y = 0; y < shoes.height(); ++y)
            for (int x = 0; x < shoes.width(); ++x)
                if (shoes.alphaPx(x, y) > 128) left = std::min(left, x), right = std::max(right, x);
        EXPECT_GE(right - left + 1, shoes.width() - 6);
    }
    // The hand the bag hangs from is the girl's own (her body draws it), and the boy's.
    struct Holder {
        std::string body, bags;
        int count;
        double handX, handY, handR;
    };
    for (const Holder& h :
         {Holder{"dress/%d/body.png", "dress/bags/%d.png", 12, kHandL.x, kHandL.y, kHandRadius},
          Holder{"dress-ladybro/body/%d/1.png", "dress-ladybro/bags/%d.png", 12, 258, 452, 14}}) {
        for (int k = 1; k <= 4; ++k) {
            const Part body(numbered(h.body, k));
            EXPECT_EQ(body.alpha(h.handX, h.handY), 255) << body.path() << " has no hand there";
        }
        for (int n = 1; n <= h.count; ++n) {
            const Part bag(numbered(h.bags, n));
            SCOPED_TRACE(bag.path());
            // the hand stays in view over the handle, which reaches it
            EXPECT_EQ(bag.alpha(h.handX, h.handY), 0);
            int handle = 0;
            double sumX = 0, sumY = 0, count = 0;
            for (int y = 0; y < bag.height(); ++y)
                for (int x = 0; x < bag.width(); ++x) {
                    if (bag.alphaPx(x, y) < 200) continue;
                    auto [wx, wy] = bag.world(x, y);
                    const double d = std::hypot(wx - h.handX, wy - h.handY);
                    handle += d < h.handR + 6;
                    sumX += wx, sumY += wy, ++count;
                }
            EXPECT_GT(handle, 0) << "the handle does not reach the hand";
            // and the bag hangs below it
            ASSERT_GT(count, 0);
            EXPECT_NEAR(sumX / count, h.handX, 12);
            EXPECT_LT(sumY / count, h.handY - 25);
        }
    }
}
