// Particle descriptions (particle-designer plist keys), app.csv and the sample More Games catalogue.
#include "tools/assetgen/Data.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace assetgen {

namespace {

// Builds the text of particle plists, the app.csv table and the sample catalogue, and returns it
// as strings without writing files. makeParticle starts from the defaults of an Emitter, overrides
// what the asset's drawer needs, and calls plist() last to turn the values into XML. makeData
// returns fixed text, also chosen by drawer. Both throw on a drawer they don't know. The Emitter
// keeps its numbers in a map under the very key names that go into the file, so a new setting
// needs no other code.
struct Emitter {
    // Keys are written out as they stand. A misspelled key in an override would add an entry of
    // its own and leave the default in force.
    std::map<std::string, double> v;
    // Has no default: each branch of makeParticle sets it.
    std::string texture;

    Emitter() {
        // This assignment replaces the whole map, so it has to come before the colour calls below.
        // A duration of -1 means the emitter runs without end; bursts override it with a fraction
        // of a second.
        v = {{"emitterType", 0},
             {"duration", -1},
             {"maxParticles", 40},
             {"particleLifespan", 1},
             {"particleLifespanVariance", 0.2},
             {"angle", 90},
             {"angleVariance", 10},
             {"speed", 60},
             {"speedVariance", 15},
             {"gravityx", 0},
             {"gravityy", 0},
             {"radialAcceleration", 0},
             {"radialAccelVariance", 0},
             {"tangentialAcceleration", 0},
             {"tangentialAccelVariance", 0},
             {"startParticleSize", 24},
             {"startParticleSizeVariance", 6},
             {"finishParticleSize", 8},
             {"finishParticleSizeVariance", 2},
             {"rotationStart", 0},
             {"rotationStartVariance", 0},
             {"rotationEnd", 0},
             {"rotationEndVariance", 0},
             {"sourcePositionx", 0},
             {"sourcePositiony", 0},
             {"sourcePositionVariancex", 4},
             {"sourcePositionVariancey", 4},
             {"blendFuncSource", 770},
             {"blendFuncDestination", 771},
             {"maxRadius", 0},
             {"maxRadiusVariance", 0},
             {"minRadius", 0},
             {"minRadiusVariance", 0},
             {"rotatePerSecond", 0},
             {"rotatePerSecondVariance", 0}};
        // White that fades to transparent, so a branch that sets no colours still ends softly.
        color("start", 1, 1, 1, 1);
        color("finish", 1, 1, 1, 0);
        variance("start", 0, 0, 0, 0);
        variance("finish", 0, 0, 0, 0);
    }
    // The prefix is "start" or "finish", giving keys such as startColorRed. Channels run from 0 to
    // 1.
    void color(const std::string& which, double r, double g, double b, double a) {
        v[which + "ColorRed"] = r;
        v[which + "ColorGreen"] = g;
        v[which + "ColorBlue"] = b;
        v[which + "ColorAlpha"] = a;
    }
    // Here the word Variance sits between prefix and channel, as in startColorVarianceRed. The
    // values are the spread around the matching colour.
    void variance(const std::string& which, double r, double g, double b, double a) {
        v[which + "ColorVarianceRed"] = r;
        v[which + "ColorVarianceGreen"] = g;
        v[which + "ColorVarianceBlue"] = b;
        v[which + "ColorVarianceAlpha"] = a;
    }
    // Overlapping particles add up and grow brighter, which suits glowing stars. Only the
    // destination factor differs from the defaults.
    void additive() {
        v["blendFuncSource"] = 770;     // source alpha
        v["blendFuncDestination"] = 1;  // one
    }
    // Not const, because it stores the derived emission rate in the map before writing it.
    std::string plist(const std::string& name) {
        // Emits as many particles per second as keeps about maxParticles alive: 36 with a life of
        // 2.5 seconds gives 14.4. It must run after the overrides, and the lifespan must not be
        // zero.
        v["emissionRate"] = v["maxParticles"] / v["particleLifespan"];
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
        // Gathers numbers and strings in one sorted map, so the keys come out in name order and
        // the same input gives the same bytes.
        std::map<std::string, std::string> all;
        char buf[64];
        for (const auto& [k, val] : v) {
            // Six significant digits without trailing zeros: 14.4 is written as 14.4 and 36 as 36.
            std::snprintf(buf, sizeof buf, "%.6g", val);
            // The tag depends on the key, not on the value. The rfind call tests for a prefix and
            // so catches both blend keys.
            bool integer = k == "emitterType" || k == "maxParticles" || k.rfind("blendFunc", 0) == 0;
            all[k] =
                std::string(integer ? "<integer>" : "<real>") + buf + (integer ? "</integer>" : "</real>");
        }
        all["configName"] = "<string>" + name + "</string>";
        all["textureFileName"] = "<string>" + texture + "</string>";
        for (const auto& [k, val] : all) out += "\t<key>" + k + "</key>\n\t" + val + "\n";
        out += "</dict>\n</plist>\n";
        return out;
    }
};

// Has no alpha, since the branches choose the opacity at the start and end of life themselves.
struct Tint {
    double r, g, b;
};

// Any other colour name, the empty one included, gets the last tint instead of an error.
Tint bubbleTint(const std::string& c) {
    if (c == "blue") return {0.45, 0.75, 1.0};
    if (c == "pink") return {1.0, 0.55, 0.8};
    if (c == "green") return {0.5, 0.95, 0.6};
    return {0.75, 0.55, 1.0};
}

}  // namespace

std::string makeParticle(const Asset& a) {
    Emitter e;
    const std::string& d = a.drawer;
    bool ipad = a.deviceClass() == kIPad;
    // Only the branches from fx.shower on use this factor; the ones before it give the same
    // numbers on every device.
    double big = ipad ? 1.25 : 1.0;
    // Takes the file name without folder and extension: a/tap.plist gives tap. A path with no
    // slash works too, because npos + 1 wraps to 0.
    std::string name = a.path.substr(a.path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    if (d == "fx.starlight") {  // slow twinkling stars over the whole screen
        e.texture = "sparkle.png";
        e.additive();
        e.v["maxParticles"] = 36;
        e.v["particleLifespan"] = 2.5;
        e.v["particleLifespanVariance"] = 1;
        e.v["speed"] = 8;
        // 180 degrees either side of the default angle covers the full circle, so the stars drift
        // in all directions.
        e.v["angleVariance"] = 180;
        e.v["sourcePositionVariancex"] = 320;
        e.v["sourcePositionVariancey"] = 220;
        e.v["startParticleSize"] = 34;
        e.v["finishParticleSize"] = 4;
        e.v["rotationEnd"] = 90;
        e.color("start", 1, 0.97, 0.8, 0.9);
        e.variance("start", 0, 0.05, 0.2, 0.1);
        e.color("finish", 1, 1, 1, 0);
    } else if (d == "fx.littlestar") {  // little stars drifting up
        e.texture = "star.png";
        e.additive();
        e.v["maxParticles"] = 24;
        e.v["particleLifespan"] = 3;
        // The default angle of 90 points up, so at speed 30 for 3 seconds a star climbs about 90
        // units.
        e.v["speed"] = 30;
        e.v["angleVariance"] = 30;
        e.v["sourcePositionVariancex"] = 300;
        e.v["sourcePositionVariancey"] = 60;
        e.v["startParticleSize"] = 18;
        e.v["finishParticleSize"] = 6;
        e.v["rotationEnd"] = 180;
        e.v["rotationEndVariance"] = 90;
        e.color("start", 1, 0.75, 0.9, 1);
        e.variance("start", 0, 0.2, 0.1, 0);
        e.color("finish", 1, 1, 1, 0);
    } else if (d == "fx.bubbles") {  // a short burst of coloured bubbles
        Tint t = bubbleTint(a.opt("color"));
        e.texture = "bubble.png";
        e.v["duration"] = 0.2;
        e.v["maxParticles"] = 18;
        e.v["particleLifespan"] = 0.9;
        e.v["angleVariance"] = 180;
        e.v["speed"] = 170;
        e.v["speedVariance"] = 60;
        // Pulls against the launch: a bubble sent straight up at 170 loses 144 in 0.9 seconds and
        // is nearly at rest when it fades.
        e.v["gravityy"] = -160;
        e.v["startParticleSize"] = 34;
        e.v["startParticleSizeVariance"] = 12;
        e.v["finishParticleSize"] = 14;
        e.color("start", t.r, t.g, t.b, 1);
        e.variance("start", 0.05, 0.05, 0.05, 0);
        e.color("finish", t.r, t.g, t.b, 0);
    } else if (d == "fx.flower") {  // petals floating down over the map
        static const Tint tints[5] = {
            {1, 0.6, 0.8}, {1, 0.9, 0.4}, {1, 1, 1}, {0.8, 0.65, 1}, {1, 0.7, 0.55}};
        // Numbers count from 1: flower 1 takes the first tint, 5 the last, and 6 the first again.
        Tint t = tints[(a.number - 1) % 5];
        // The texture uses the number itself, without wrapping, so each number needs its own
        // picture.
        e.texture = "flower" + std::to_string(a.number) + ".png";
        e.v["maxParticles"] = 8;
        e.v["particleLifespan"] = 5;
        e.v["particleLifespanVariance"] = 1;
        // Points down. A petal falls only about 140 units in its 5 seconds, so the wide vertical
        // spread below is what fills the height of the map.
        e.v["angle"] = 270;
        e.v["angleVariance"] = 25;
        e.v["speed"] = 28;
        e.v["sourcePositionVariancex"] = 320;
        e.v["sourcePositionVariancey"] = 480;
        e.v["startParticleSize"] = 30;
        e.v["finishParticleSize"] = 26;
        e.v["rotationStartVariance"] = 180;
        e.v["rotationEnd"] = 180;
        e.v["rotationEndVariance"] = 180;
        e.color("start", t.r, t.g, t.b, 0.95);
        e.color("finish", t.r, t.g, t.b, 0);
    } else if (d == "fx.tap") {  // a ring of stars where the finger tapped
        e.texture = "star.png";
        e.additive();
        e.v["duration"] = 0.12;
        e.v["maxParticles"] = 16;
        e.v["particleLifespan"] = 0.55;
        // Little spread in lifetime, with the short duration, keeps the stars together as a ring;
        // at speed 150 they travel about 80 units.
        e.v["particleLifespanVariance"] = 0.1;
        e.v["angleVariance"] = 180;
        e.v["speed"] = 150;
        e.v["speedVariance"] = 30;
        e.v["startParticleSize"] = 26;
        e.v["finishParticleSize"] = 6;
        e.v["rotationEnd"] = 270;
        e.color("start", 1, 0.85, 0.4, 1);
        e.variance("start", 0, 0.15, 0.4, 0);
        e.color("finish", 1, 0.6, 0.9, 0);
    } else if (d == "fx.hearts") {  // hearts rising behind the carousel
        e.texture = "heart.png";
        // Hearts keep the default blending, so overlapping ones don't brighten towards white.
        e.v["maxParticles"] = 14;
        e.v["particleLifespan"] = 3;
        e.v["speed"] = 45;
        e.v["angleVariance"] = 20;
        e.v["sourcePositionVariancex"] = 220;
        e.v["sourcePositionVariancey"] = 40;
        e.v["startParticleSize"] = 40;
        e.v["finishParticleSize"] = 22;
        e.v["rotationStartVariance"] = 20;
        e.color("start", 1, 0.45, 0.7, 0.9);
        e.variance("start", 0, 0.15, 0.1, 0);
        e.color("finish", 1, 0.7, 0.85, 0);
    } else if (d == "fx.shower") {  // water drops from the shower head
        e.texture = "drop.png";
        e.v["maxParticles"] = 90 * big;
        e.v["particleLifespan"] = 0.7;
        e.v["angleVariance"] = 14;
        // Speed and gravity grow by the same factor while the lifespan stays, so the path keeps
        // its shape: on iPad 320 becomes 400 and -700 becomes -875.
        e.v["speed"] = 320 * big;
        e.v["speedVariance"] = 60;
        e.v["gravityy"] = -700 * big;
        e.v["sourcePositionVariancex"] = 40 * big;
        e.v["sourcePositionVariancey"] = 2;
        e.v["startParticleSize"] = 16 * big;
        e.v["finishParticleSize"] = 10 * big;
        e.color("start", 0.6, 0.85, 1, 0.9);
        e.color("finish", 0.8, 0.93, 1, 0.2);
    } else if (d == "fx.steam") {  // soft puffs from the nozzle
        e.texture = "puff.png";
        e.v["maxParticles"] = 30 * big;
        e.v["particleLifespan"] = 1.6;
        e.v["angleVariance"] = 18;
        e.v["speed"] = 70 * big;
        e.v["speedVariance"] = 20;
        e.v["startParticleSize"] = 30 * big;
        // The puffs grow to more than three times their size while their alpha falls to 0, which
        // looks like steam thinning out.
        e.v["finishParticleSize"] = 96 * big;
        e.color("start", 1, 1, 1, 0.7);
        e.color("finish", 1, 1, 1, 0);
    } else if (d == "fx.powder") {  // a cloud of powder from the puff
        e.texture = "puff.png";
        e.v["maxParticles"] = 36 * big;
        e.v["particleLifespan"] = 1.1;
        e.v["angleVariance"] = 180;
        e.v["speed"] = 40 * big;
        e.v["startParticleSize"] = 22 * big;
        // Growth with movement in all directions makes the separate puffs merge into one cloud.
        e.v["finishParticleSize"] = 56 * big;
        e.color("start", 1, 0.86, 0.78, 0.75);
        e.color("finish", 1, 0.95, 0.9, 0);
    } else if (d == "fx.hair") {  // stray brow hairs falling from the forceps
        e.texture = "hairbit.png";
        e.v["maxParticles"] = 14 * big;
        e.v["particleLifespan"] = 1;
        e.v["angle"] = 270;
        e.v["angleVariance"] = 40;
        e.v["speed"] = 60;
        // Adds to the downward launch: a hair that starts at 60 falls at about 380 after one
        // second.
        e.v["gravityy"] = -320;
        e.v["startParticleSize"] = 18 * big;
        e.v["finishParticleSize"] = 16 * big;
        e.v["rotationStartVariance"] = 180;
        e.v["rotationEndVariance"] = 180;
        e.color("start", 0.35, 0.22, 0.18, 1);
        // The same colour as at the start, so only the opacity changes.
        e.color("finish", 0.35, 0.22, 0.18, 0);
    } else if (d == "fx.sparkle") {  // the dress-up sparkle around the girl
        e.texture = "sparkle.png";
        e.additive();
        e.v["maxParticles"] = 40 * big;
        e.v["particleLifespan"] = 0.8;
        e.v["angleVariance"] = 180;
        e.v["speed"] = 12;
        e.v["sourcePositionVariancex"] = 170 * big;
        e.v["sourcePositionVariancey"] = 300 * big;
        e.v["startParticleSize"] = 44 * big;
        // The sparkles shrink away as well as fade.
        e.v["finishParticleSize"] = 0;
        e.v["rotationEnd"] = 90;
        e.color("start", 1, 0.95, 0.7, 1);
        e.variance("start", 0, 0.1, 0.3, 0);
        e.color("finish", 1, 0.7, 0.95, 0);
    } else {
        // Stops on an unknown drawer, naming it and the asset, so that no default emitter is
        // written in its place.
        throw std::runtime_error("no particle drawer '" + d + "' for " + a.path);
    }
    return e.plist(name);
}

std::string makeData(const Asset& a) {
    // The header names six device columns after the key, while each row fills or leaves blank only
    // the first three.
    if (a.drawer == "data.appcsv") {
        // Placeholder values only: never a real store id, ad unit or key.
        return "key,iPhone 4-class,iPhone 5-class,iPad-class,point iPhone 4-class,point iPhone 5-class,point "
               "iPad-class\n"
               "appstore id,000000000,,\n"
               "banner ad,placeholder-banner-phone,,placeholder-banner-tablet\n"
               "interstitial ad,placeholder-interstitial-phone,,placeholder-interstitial-tablet\n"
               "interstitial cp,placeholder-crosspromote,,\n"
               "analytics key,PLACEHOLDER-ANALYTICS-KEY,,\n";
    }
    if (a.drawer == "data.catalogue") {
        // Icon and store addresses use the placeholder origin http://127.0.0.1:8765; a loopback test
        // server replaces it with its own. Names carry accents both as UTF-8 and as \u escapes.
        const char* origin = "http://127.0.0.1:8765";
        // The flags decide whether a key is written at all, not whether it is empty. The entries
        // below cover all four combinations, so a reader of the catalogue meets each case.
        struct Entry {
            const char* name;
            bool url, callback;
        };
        const Entry entries[5] = {{"Caf\\u00e9 Cupcakes", true, true},
                                  {"Pony Ballet \xc3\x89toile", true, false},
                                  {"Ni\\u00f1a's Garden Party", false, true},
                                  {"Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9"
                                   "e Bakery",
                                   true, true},
                                  {"Mermaid Lagoon", false, false}};
        std::string out = "{\n  \"apps\": [\n";
        for (int i = 0; i < 5; ++i) {
            // Counts from 1, and the icon, store and click addresses of an entry share the number.
            std::string n = std::to_string(i + 1);
            out += "    {\n      \"name\": \"" + std::string(entries[i].name) + "\",\n";
            out += "      \"icon\": \"" + std::string(origin) + "/moregames/sample/icons/game" + n + ".png\"";
            // Each optional member brings its own leading comma, because the line before it was
            // left open.
            if (entries[i].url)
                out += ",\n      \"url\": \"" + std::string(origin) + "/store/game" + n + "\"";
            if (entries[i].callback)
                out += ",\n      \"click_callback\": \"" + std::string(origin) + "/click/game" + n + "\"";
            // Ends the open line and closes the entry. The last one, at index 4, gets no comma,
            // since JSON forbids it there; the 4 has to follow the size of entries.
            out += std::string("\n    }") + (i < 4 ? "," : "") + "\n";
        }
        out += "  ]\n}\n";
        return out;
    }
    throw std::runtime_error("no data drawer '" + a.drawer + "' for " + a.path);
}

}  // namespace assetgen
