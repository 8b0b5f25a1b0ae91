/*
 * Keeps sprite frames by name and fills the map from a plist sheet. Loading runs in stages: parse
 * the plist, choose and load its texture, then convert each usable entry into a SpriteFrame
 * sharing that texture. Nothing is stored until the texture has loaded, so a false result leaves
 * existing frames as they were. Lookups hand out copies that share ownership of the texture, so a
 * frame already fetched outlives its removal from the map.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include <cstdio>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// "{1,2}" -> (1, 2); "{{1,2},{3,4}}" -> 1, 2, 3, 4. Returns how many numbers were read.
int numbers(const std::string& s, float out[4]) {
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < 4) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == '+') {
            char* end = nullptr;
            out[n++] = std::strtof(p, &end);
            // A lone sign or dot starts no number, so strtof doesn't advance; without this break
            // the loop would never end.
            if (end == p) break;
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}

// The value node following <key>name</key> in a plist dict.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* key) {
    // A plist dict lists keys and values as alternating siblings, so the value is whatever node
    // follows the matching key. A missing key gives a null node, which pugixml lets callers query
    // further, so lookups can be chained before testing.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.child_value()) == key) return k.next_sibling();
    return {};
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(const std::string& name, SpriteFrame frame) {
    // An existing frame of the same name is replaced; sprites already made from it keep their own
    // data.
    frames_[name] = std::move(frame);
}

std::optional<SpriteFrame> SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) return std::nullopt;
    return it->second;
}

bool SpriteFrameCache::removeSpriteFrame(const std::string& name) {
    return frames_.erase(name) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::optional<std::string> text = FileUtils::shared().readText(plist);
    if (!text) {
        logLine("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(text->data(), text->size())) {
        logLine("SpriteFrameCache: %s is not a plist", plist.c_str());
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = valueOf(root, "frames");
    if (!root || !frames) {
        logLine("SpriteFrameCache: %s has no frames", plist.c_str());
        return false;
    }
    std::string texName = textureFile;
    if (pugi::xml_node meta = valueOf(root, "metadata")) {
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            pugi::xml_node v = valueOf(meta, key);
            // The emptiness test sets the priority: a textureFile argument wins, then
            // realTextureFileName, then textureFileName.
            if (v && *v.child_value() && texName.empty()) texName = v.child_value();
        }
    }
    // The texture sits next to the plist.
    std::string dir;
    // The slash is kept so that the name can simply be appended: "ui/sheet.plist" gives "ui/", and
    // a bare name gives no prefix.
    if (auto slash = plist.rfind('/'); slash != std::string::npos) dir = plist.substr(0, slash + 1);
    // With no name from either source, "ui/sheet.plist" becomes "ui/sheet.png", which already
    // holds its directory. A chosen name gets the directory only if it has no slash of its own.
    if (texName.empty()) {
        texName = plist;
        if (auto dot = texName.rfind('.'); dot != std::string::npos) texName.resize(dot);
        texName += ".png";
    } else if (texName.find('/') == std::string::npos) {
        texName = dir + texName;
    }
    std::optional<std::string> texPath = FileUtils::shared().fullPath(texName);
    std::shared_ptr<Texture> texture = texPath ? TextureCache::shared().addImage(*texPath) : nullptr;
    if (!texture) {
        logLine("SpriteFrameCache: cannot load the texture %s of %s", texName.c_str(), plist.c_str());
        return false;
    }
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling();
        if (std::string(d.name()) != "dict") continue;
        // Each lookup tries the first key name and falls back to the second, so the two plist
        // formats share the code below.
        auto str = [&](const char* a, const char* b) {
            pugi::xml_node v = valueOf(d, a);
            if (!v) v = valueOf(d, b);
            return std::string(v ? v.child_value() : "");
        };
        auto flag = [&](const char* a, const char* b) {
            pugi::xml_node v = valueOf(d, a);
            if (!v) v = valueOf(d, b);
            // Plist booleans are empty elements named true or false, so the element's name is
            // tested, not its text.
            return v && std::string(v.name()) == "true";
        };
        float f[4] = {0, 0, 0, 0};
        // An entry without a full rectangle is skipped while the rest of the sheet still loads.
        if (numbers(str("frame", "textureRect"), f) != 4) continue;
        SpriteFrame frame;
        frame.texture = texture;
        frame.rotated = flag("rotated", "textureRotated");
        // The stored rectangle is turned: its size in the sheet is (h, w).
        const int w = int(f[2]), h = int(f[3]);
        // A rotated entry "{{2,4},{50,20}}" becomes the sheet rectangle (2, 4, 20, 50).
        // Sprite::setSpriteFrame swaps the sides back, so both places must keep the same
        // convention.
        frame.rect =
            frame.rotated ? PixelRect{int(f[0]), int(f[1]), h, w} : PixelRect{int(f[0]), int(f[1]), w, h};
        float o[4] = {0, 0, 0, 0};
        if (numbers(str("offset", "spriteOffset"), o) >= 2) frame.offset = {o[0], o[1]};
        float s[4] = {0, 0, 0, 0};
        // The fallback takes the size as written in the plist, before the swap, because the source
        // size describes the upright picture.
        frame.sourceSize =
            numbers(str("sourceSize", "spriteSourceSize"), s) >= 2 ? Size(s[0], s[1]) : Size(f[2], f[3]);
        // Loading a second sheet that reuses a name replaces the earlier frame.
        frames_[k.child_value()] = std::move(frame);
    }
    return true;
}

void installTextureResolver() {
    // The lambda asks FileUtils on each call instead of capturing paths, so lookups follow its
    // state at that moment.
    TextureCache::shared().setResolver(
        [](const std::string& name) { return FileUtils::shared().fullPath(name).value_or(std::string()); });
}

}  // namespace engine
