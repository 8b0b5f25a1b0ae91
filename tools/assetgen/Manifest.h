// The asset manifest: every file of the placeholder pack, with its kind, pixel size and drawer.
//
// The data lives in tools/assetgen/manifest.txt (compiled into the program); parseManifest expands its
// name patterns ("%d" series, per-device variants, plain alternatives) into one Asset per file.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class Kind { Image, Sound, Music, Particle, Csv, Json };

const char* kindName(Kind kind);

// Device classes in the order of the three-way selector.
enum DeviceClass { kIPhone4 = 0, kIPhone5 = 1, kIPad = 2 };

struct Asset {
    std::string path;  // relative to the pack root
    Kind kind = Kind::Image;
    std::string drawer;  // the routine that makes the file
    int width = 0;       // pixels; 0 for files without pixels
    int height = 0;
    int number = 0;                              // the "%d" value, 0 when the name has none
    int deviceWays = 0;                          // 3 or 2 for a per-device name, 0 otherwise
    int deviceIndex = -1;                        // the variant: 0..2 (three-way) or 0..1 (two-way)
    int group = -1;                              // index into Manifest::groups for a per-device name
    int line = 0;                                // line of manifest.txt
    std::map<std::string, std::string> options;  // key=value options and chosen alternatives

    // Convenience accessors for drawers.
    std::string opt(const std::string& key, const std::string& fallback = "") const;
    double optNum(const std::string& key, double fallback = 0) const;
    bool flag(const std::string& key) const { return optNum(key, 0) != 0; }
    // A point option "X,Y" (for example at= or tip=).
    std::optional<std::pair<double, double>> optPoint(const std::string& key) const;
    // The device class for three-way names, iPhone-class/iPad-class mapped onto kIPhone4/kIPad for
    // two-way names, and kIPhone4 for names that are not per device.
    DeviceClass deviceClass() const;
};

// The variants of one per-device name, in selector order.
struct DeviceGroup {
    std::string pattern;               // the name as written, with its {..} part
    int ways = 0;                      // 3 or 2
    std::vector<std::size_t> members;  // indices into Manifest::assets
};

struct Manifest {
    std::vector<Asset> assets;
    std::vector<DeviceGroup> groups;

    const Asset* find(std::string_view path) const;
    std::size_t count(Kind kind) const;
};

// Parses manifest text; throws std::runtime_error naming the line on any error (unknown kind, bad
// size, duplicate path, a size list that does not match the variants, ...).
Manifest parseManifest(std::string_view text);

// The manifest compiled into the program.
const Manifest& builtinManifest();
std::string_view builtinManifestText();

}  // namespace assetgen
