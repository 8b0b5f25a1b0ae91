// The generated placeholder pack: every manifest file is there, images decode at their manifest size,
// sounds are MPEG audio, particle files name a texture that exists, and per-device names are complete.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace fs = std::filesystem;
using assetgen::Asset;
using assetgen::Kind;

namespace {

// Manifest paths are relative to this folder, so each test joins `a.path` to it. It lies in the
// build tree, so the pack must have been generated before the AssetPack tests run.
const fs::path kPack = fs::path(TV_BINARY_DIR) / "res" / "assets" / "iPhone";

// A file that cannot be opened gives an empty vector, not an error. The callers still fail on it,
// because an empty buffer holds neither an audio frame nor a property list key.
std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The first MPEG audio frame header: 11 sync bits, layer III, a valid bitrate and sample rate index.
bool startsWithMp3Frame(const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    // The tag's length is stored in four bytes of seven bits each and leaves out the ten-byte tag
    // header. Bytes 0, 0, 2, 1 give 2 << 7 | 1 = 257, so the frame is looked for at 267.
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')  // skip an ID3v2 tag
        i = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    // The offset comes from the file itself and may point past its end, so the length is tested
    // before any header byte is read.
    if (b.size() < i + 4) return false;
    bool sync = b[i] == 0xff && (b[i + 1] & 0xe0) == 0xe0;
    // With a second byte of 0xfb the layer bits are 1, which means layer III, and the version bits
    // are 3, which means MPEG-1. Version value 1 is reserved.
    bool layer3 = ((b[i + 1] >> 1) & 3) == 1;
    bool version = ((b[i + 1] >> 3) & 3) != 1;
    // The third byte holds both indexes: 0x90 gives bitrate 9 and rate 0. Bitrate 0 means free
    // format and 15 is invalid, while rate 3 is reserved, so those values are turned down.
    int bitrate = b[i + 2] >> 4, rate = (b[i + 2] >> 2) & 3;
    return sync && layer3 && version && bitrate != 0 && bitrate != 15 && rate != 3;
}

const assetgen::Manifest& manifest() {
    return assetgen::builtinManifest();
}

}  // namespace

TEST(AssetManifest, ParsesExpansionsAndRejectsBadLines) {
    auto m = assetgen::parseManifest(
        "image | a/%d.png | d | 10x20 | n=1-3,7\n"
        "image | bg/b-{3,2,1}.png | d | 640x960,640x1136,768x1024\n"
        "image | m/[brand:DOV,TAZ]/{iphone,ipad}/x.png | d | 5x5 | k=v\n"
        "sound | s/1 - Hello there.mp3 | voice | -\n");
    // Four numbers from `n=1-3,7`, three variants in braces, two brands times two devices, and one
    // plain sound. This is an assertion because the lines below index into the list.
    ASSERT_EQ(m.assets.size(), 4u + 3u + 4u + 1u);
    // Numbers expand in the order of `n=`, so 1, 2, 3, 7 puts 7 at index 3.
    EXPECT_EQ(m.assets[3].path, "a/7.png");
    EXPECT_EQ(m.assets[3].number, 7);
    // Sizes pair with the braces by position, not by the number in the name: `b-1` is the third
    // variant and takes the third size, 768x1024.
    const Asset* ipad = m.find("bg/b-1.png");
    ASSERT_NE(ipad, nullptr);
    EXPECT_EQ(ipad->width, 768);
    EXPECT_EQ(ipad->deviceClass(), assetgen::kIPad);
    const Asset* taz = m.find("m/TAZ/ipad/x.png");
    ASSERT_NE(taz, nullptr);
    // The choice made in square brackets is kept as an option under the name before the colon,
    // next to the options written out on the line.
    EXPECT_EQ(taz->opt("brand"), "TAZ");
    EXPECT_EQ(taz->opt("k"), "v");
    // The second line makes one group and the third makes one for each brand, 1 + 2 = 3, since the
    // members of a group differ only by device.
    EXPECT_EQ(m.groups.size(), 3u);

    // Each text is parsed by itself and has a single fault, so a throw can be put down to that
    // fault. In the last one both lines are valid alone and only the repeated path is wrong.
    for (const char* bad : {"picture | a.png | d | 1x1\n",             // unknown kind
                            "image | a.png | d | -\n",                 // an image without a size
                            "image | a/%d.png | d | 1x1\n",            // %d without n=
                            "image | a{1,2}.png | d | 1x1,2x2,3x3\n",  // sizes do not match the variants
                            "image | a.png | d | 1x1\nimage | a.png | d | 1x1\n"}) {  // duplicate
        EXPECT_THROW(assetgen::parseManifest(bad), std::runtime_error) << bad;
    }
}

// Only the manifest is searched here and no file is opened, so a failure means a wrong manifest
// line, not a pack that was built badly.
TEST(AssetManifest, NamesTheGameRelyOn) {
    // a few names from every part of the game, including the exact spellings and spaces
    for (const char* p : {"app.csv",
                          "backgrounds/background-5-3.png",
                          "backgrounds/background-5-1.png",
                          "loadings/TAZ/landscape/1.png",
                          "loadings/DOV/portrait/640x1136.png",
                          "menu/rateus/TAZ/Lbg.png",
                          "moregames/DOV/landscape/ipad/free.png",
                          "sfx/spa/voice/1 - Let's do a spa before going to the party.mp3",
                          "sfx/makeup/4- yeah thats my style.mp3",
                          "sfx/common/bottom icon click.mp3",
                          "spa/tools/1.png",
                          "makeup/eyebrow/24.png",
                          "makeup/hair/36.png",
                          "dress/top/b2/30.png",
                          "dress-ladybro/headwear/10.png",
                          "design/pen/14.png",
                          "particles/steam-ipad.plist",
                          "dot-small.png",
                          "design/fire.png",
                          "map/button/ip.png",
                          "characters/5n.png"})
        EXPECT_NE(manifest().find(p), nullptr) << p;
    EXPECT_EQ(manifest().find("dress-ladybro/headwear/11.png"), nullptr);  // boys' headwear runs 1-10
}

TEST(AssetPack, EveryFileExistsWithItsSize) {
    ASSERT_TRUE(fs::is_directory(kPack)) << kPack << " (the pack is built by the assetpack target)";
    EXPECT_TRUE(fs::exists(fs::path(TV_BINARY_DIR) / "res" / "assets" / "assets" / "iPhone" / "app.csv"))
        << "the Android search path assets/assets/iPhone reaches the pack";
    for (const Asset& a : manifest().assets) {
        fs::path p = kPack / a.path;
        // A missing file ends the test here, because `file_size` below throws when the path does
        // not exist.
        ASSERT_TRUE(fs::is_regular_file(p)) << a.path;
        EXPECT_GT(fs::file_size(p), 0u) << a.path;
        if (a.kind != Kind::Image) continue;
        // On a bad file cairo returns an error surface, not null, whose width and height read as
        // 0. The checks below therefore report failures and still reach the destroy call.
        cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
        EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << a.path;
        EXPECT_EQ(cairo_image_surface_get_width(s), a.width) << a.path;
        EXPECT_EQ(cairo_image_surface_get_height(s), a.height) << a.path;
        cairo_surface_destroy(s);
    }
}

TEST(AssetPack, SoundsAreMp3) {
    for (const Asset& a : manifest().assets) {
        if (a.kind != Kind::Sound && a.kind != Kind::Music) continue;
        auto bytes = readAll(kPack / a.path);
        EXPECT_TRUE(startsWithMp3Frame(bytes)) << a.path;
        EXPECT_GT(bytes.size(), 400u)
            << a.path << " holds next to no audio";  // a 0.1 s click is about 900 bytes
    }
}

TEST(AssetPack, ParticlesNameTexturesBesideThem) {
    for (const Asset& a : manifest().assets) {
        if (a.kind != Kind::Particle) continue;
        auto bytes = readAll(kPack / a.path);
        std::string text(bytes.begin(), bytes.end());
        for (const char* key :
             {"<key>emitterType</key>", "<key>maxParticles</key>", "<key>particleLifespan</key>",
              "<key>startColorRed</key>", "<key>blendFuncSource</key>"})
            EXPECT_NE(text.find(key), std::string::npos) << a.path << " lacks " << key;
        auto k = text.find("<key>textureFileName</key>");
        ASSERT_NE(k, std::string::npos) << a.path;
        // The search starts at the key, so an earlier string in the file is not taken by mistake,
        // and 8 is the length of `<string>`. With the tag at 130 and the closing tag at 147, the
        // name is the 9 characters from 138.
        auto b = text.find("<string>", k) + 8, e = text.find("</string>", b);
        fs::path texture = (kPack / a.path).parent_path() / text.substr(b, e - b);
        EXPECT_TRUE(fs::is_regular_file(texture)) << a.path << " -> " << texture;
    }
}

TEST(AssetPack, PerDeviceNamesHaveEveryVariant) {
    std::set<std::string> files;
    // Names are gathered from the directory listing and compared as text, so a difference in upper
    // or lower case shows even on a file system that ignores it.
    for (const auto& entry : fs::recursive_directory_iterator(kPack))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), kPack).string());
    // Without this an empty group list would pass, as the loop below would check nothing.
    ASSERT_FALSE(manifest().groups.empty());
    for (const auto& g : manifest().groups) {
        ASSERT_EQ(static_cast<int>(g.members.size()), g.ways) << g.pattern;
        for (std::size_t v = 0; v < g.members.size(); ++v) {
            // Members are indexes into the manifest's asset list, and their place in the group
            // must equal the asset's device index.
            const Asset& a = manifest().assets[g.members[v]];
            EXPECT_EQ(a.deviceIndex, static_cast<int>(v)) << a.path;
            EXPECT_TRUE(files.count(a.path)) << "missing variant " << a.path << " of " << g.pattern;
        }
    }
    // three-way backgrounds: iPhone 4-class, iPhone 5-class and iPad-class design sizes, in that order
    const Asset* i4 = manifest().find("backgrounds/background-2-3.png");
    const Asset* i5 = manifest().find("backgrounds/background-2-2.png");
    const Asset* ip = manifest().find("backgrounds/background-2-1.png");
    ASSERT_TRUE(i4 && i5 && ip);
    EXPECT_EQ(i4->height, 960);
    EXPECT_EQ(i5->height, 1136);
    EXPECT_EQ(ip->width, 768);
}

TEST(AssetPack, TransparencyWhereTheGameRelies) {
    auto alphaAt = [](const std::string& path, int x, int y) {
        cairo_surface_t* s = cairo_image_surface_create_from_png((kPack / path).c_str());
        // The flush finishes pending drawing before the pixel memory is read directly. Rows lie a
        // stride apart, which may be more than four bytes times the width.
        cairo_surface_flush(s);
        auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        int a = row[x * 4 + 3];  // ARGB32 little-endian: alpha is the fourth byte
        cairo_surface_destroy(s);
        return a;
    };
    // figures on transparent ground, opaque in the middle of the body
    EXPECT_EQ(alphaAt("home/character-1.png", 2, 2), 0);
    EXPECT_EQ(alphaAt("dress/1/body.png", 0, 0), 0);
    // The differences work out to pixel (105, 335), counted from the top left of the image.
    EXPECT_EQ(alphaAt("dress/1/body.png", 380 - 275, 680 - (520 - 175)), 255);
    // the design cloth has transparent corners and an opaque middle; brushes fade out at the rim
    EXPECT_EQ(alphaAt("design/bg/default.png", 1, 1), 0);
    EXPECT_EQ(alphaAt("design/bg/default.png", 240, 210), 255);
    EXPECT_EQ(alphaAt("dot-large.png", 48, 48), 255);
    EXPECT_EQ(alphaAt("dot-large.png", 1, 1), 0);
}

TEST(AssetPack, ToolsAreDrawnOnTheirWorkingPoints) {
    // every tool with a working point (tip=, lower-left origin as the game gives it) has paint there:
    // the shower head at (84, 934), the steam nozzle at (45, 202), brush and pencil tips
    int tools = 0;
    for (const Asset& a : manifest().assets) {
        auto tip = a.optPoint("tip");
        if (!tip) continue;
        ++tools;
        cairo_surface_t* s = cairo_image_surface_create_from_png((kPack / a.path).c_str());
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << a.path;
        // The tip is measured from the bottom and image rows from the top, so y is flipped: a tip
        // at height 202 in an image 300 high lands on row 98. A tip at height 0 gives the row just
        // below the image, which the bounds test in the loop leaves out.
        int x = static_cast<int>(tip->first), y = a.height - static_cast<int>(tip->second);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s), best = 0;
        // The strongest alpha in a 13 by 13 square counts, so a tip may be up to six pixels off
        // the paint in each direction.
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < a.width && py < a.height)
                    best = std::max(best, int(data[py * stride + px * 4 + 3]));
            }
        // More than half opacity is asked for, so a faint soft edge does not count as paint. A
        // square wholly outside the image leaves `best` at 0 and fails too.
        EXPECT_GT(best, 128) << a.path << " has nothing drawn at its working point";
        cairo_surface_destroy(s);
    }
    // Guards against a pass with next to nothing checked, should the `tip=` options vanish from
    // the manifest.
    EXPECT_GT(tools, 10);
}
