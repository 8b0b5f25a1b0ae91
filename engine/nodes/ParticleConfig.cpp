/*
 * Reads a particle effect from an XML property list into a ParticleConfig, or refuses the input as
 * a whole. parse() finds the top dict element, Reader::load() flattens it into a map of typed
 * values, and parse() then asks for each setting by key, with a fallback for a missing one. Reader
 * keeps the first error while its getters go on returning usable values, so one test after the
 * last read is enough. Refusals go through reject(), which logs one line and returns no value.
 */
#include "engine/nodes/ParticleConfig.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

// More than any effect needs; a larger count is a broken file, not a request for gigabytes.
constexpr double kMaxParticlesLimit = 100000;

struct Other {};  // a value of a kind we do not read (<data>, <array>, <dict>, <date>)
using Value = std::variant<double, std::string, Other>;

std::string_view trim(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<double> toNumber(std::string_view text) {
    text = trim(text);
    // from_chars takes no leading plus sign, so "+5" would otherwise be refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    // The parse must end at the last character, so "12px" fails instead of reading as 12.
    // from_chars also accepts "inf" and "nan", which isfinite() turns away. 1e39 is a valid double
    // but lies above float's limit of about 3.4e38, so it fails too, and f() can narrow what it
    // gets from here without overflow.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Every value ends up in a float: one beyond its range is as broken as no number at all.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return v;
}

// Reads the top dictionary into a map, then hands out typed values. The first problem met is kept
// in `error`; later reads after an error are harmless.
class Reader {
  public:
    std::string error;

    bool load(pugi::xml_node dict) {
        for (pugi::xml_node k = dict.first_child(); k; k = k.next_sibling()) {
            // Nodes that are not elements, such as text, are stepped over here and again in the
            // search for the value.
            if (k.type() != pugi::node_element) continue;
            if (std::string_view(k.name()) != "key")
                return fail(formatString("expected <key>, found <%s>", k.name()));
            pugi::xml_node v = k.next_sibling();
            while (v && v.type() != pugi::node_element) v = v.next_sibling();
            std::string key = std::string(trim(k.child_value()));
            // Two keys in a row mean that the first has no value; without this test the second
            // would be stored as the first one's value.
            if (!v || std::string_view(v.name()) == "key")
                return fail(formatString("key \"%s\" has no value", key.c_str()));
            std::string_view kind = v.name();
            if (kind == "real" || kind == "integer") {
                auto n = toNumber(v.child_value());
                if (!n)
                    return fail(formatString("\"%s\" is not a number: \"%s\"", key.c_str(), v.child_value()));
                // A repeated key overwrites the earlier value, so the last one counts.
                values_[key] = *n;
            } else if (kind == "true" || kind == "false") {
                // Booleans are stored as numbers, so num() reads rotationIsDir the same way from a
                // true element as from an integer 1.
                values_[key] = kind == "true" ? 1.0 : 0.0;
            } else if (kind == "string") {
                values_[key] = std::string(v.child_value());
            } else {
                // Kept in the map rather than dropped, so that asking for such a key is an error
                // and not a silent fallback.
                values_[key] = Other{};
            }
            // Moves on to the value, so that the loop's own step looks for the next key after it.
            k = v;
        }
        return true;
    }

    bool has(const std::string& key) const { return values_.count(key) != 0; }

    // A number, also from a <string> that holds one (some tools write numbers as strings).
    double num(const std::string& key, double fallback) {
        // A missing key is no error, but a key whose value is of the wrong kind is: the failure is
        // recorded, and the fallback is returned only so that the caller can go on.
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (auto* d = std::get_if<double>(&it->second)) return *d;
        if (auto* s = std::get_if<std::string>(&it->second)) {
            if (auto n = toNumber(*s)) return *n;
            fail(formatString("\"%s\" is not a number: \"%s\"", key.c_str(), s->c_str()));
        } else {
            fail(formatString("\"%s\" is not a number", key.c_str()));
        }
        return fallback;
    }
    float f(const std::string& key, double fallback = 0) { return static_cast<float>(num(key, fallback)); }
    Varied varied(const std::string& key, const std::string& varKey, Varied fallback = {}) {
        return {f(key, fallback.value), f(varKey, fallback.variance)};
    }

    std::string str(const std::string& key) {
        auto it = values_.find(key);
        if (it == values_.end()) return {};
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
        fail(formatString("\"%s\" is not a string", key.c_str()));
        return {};
    }

    uint32_t blendFactor(const std::string& key, uint32_t fallback) {
        double v = num(key, fallback);
        // Tested before the cast below: -1, 1.5 and 65536 are refused, while 65535 passes.
        if (v < 0 || v > 0xffff || v != std::floor(v)) {
            fail(formatString("%s %g is not a blend factor", key.c_str(), v));
            return fallback;
        }
        return static_cast<uint32_t>(v);
    }

    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

  private:
    std::unordered_map<std::string, Value> values_;
};

Color4F readColor(Reader& r, const std::string& prefix, Color4F fallback) {
    return {r.f(prefix + "Red", fallback.r), r.f(prefix + "Green", fallback.g),
            r.f(prefix + "Blue", fallback.b), r.f(prefix + "Alpha", fallback.a)};
}

// A relative name is taken from the plist's folder: "fx/fire.plist" and "spark.png" give
// "fx/spark.png". An absolute or empty name, or a plist path without a slash, leaves the name as
// it is.
std::string besidePlist(std::string_view plistPath, const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    size_t slash = plistPath.rfind('/');
    if (slash == std::string_view::npos) return name;
    return std::string(plistPath.substr(0, slash + 1)) + name;
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::parse(std::string_view bytes, std::string_view plistPath) {
    auto reject = [&](const std::string& why) {
        // The length is passed along because a string_view need not end in a zero byte.
        logLine("particles: cannot read \"%.*s\": %s", static_cast<int>(plistPath.size()), plistPath.data(),
                why.c_str());
        return std::nullopt;
    };

    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
        return reject(formatString("not XML (%s at offset %td)", parsed.description(), parsed.offset));
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A dict at the root, with no plist element around it, is accepted too.
    if (!dict) dict = doc.child("dict");
    if (!dict) return reject("no <dict> at the top");

    Reader r;
    // load() stops at the first problem with the map only partly filled, so no setting is read
    // from it then.
    if (!r.load(dict)) return reject(r.error);

    ParticleConfig c;
    double type = r.num("emitterType", 0);
    if (type == 1) {
        c.emitterType = EmitterType::Radius;
    } else if (type != 0) {
        r.fail(formatString("emitterType %g is neither 0 (gravity) nor 1 (radius)", type));
    }
    double maxParticles = r.num("maxParticles", 0);
    // The range is tested before the cast to an unsigned integer. Both ends are allowed, and a
    // fraction is cut off: 12.7 gives 12.
    if (maxParticles < 0 || maxParticles > kMaxParticlesLimit)
        r.fail(formatString("maxParticles %g is outside [0, %g]", maxParticles, kMaxParticlesLimit));
    else
        c.maxParticles = static_cast<uint32_t>(maxParticles);

    c.duration = r.f("duration", -1);
    c.life = r.varied("particleLifespan", "particleLifespanVariance");
    // A given rate is raised to at least 0. Without one, the rate is the particle count divided by
    // the mean life: 200 particles with a life of 4 give 50. A life of 0 or less gives 0 instead
    // of a division. life and maxParticles must therefore be read before this.
    if (r.has("emissionRate"))
        c.emissionRate = std::max(0.0f, r.f("emissionRate"));
    else
        c.emissionRate = c.life.value > 0 ? static_cast<float>(c.maxParticles) / c.life.value : 0;

    c.angle = r.varied("angle", "angleVariance");
    c.startSize = r.varied("startParticleSize", "startParticleSizeVariance");
    c.finishSize = r.varied("finishParticleSize", "finishParticleSizeVariance", {kSameAsStart, 0});
    c.startSpin = r.varied("rotationStart", "rotationStartVariance");
    // A missing end rotation falls back to the start value with no variance, so startSpin has to
    // be read first. finishColor leans on startColor in the same way, channel by channel.
    c.finishSpin = r.varied("rotationEnd", "rotationEndVariance", {c.startSpin.value, 0});
    c.startColor = readColor(r, "startColor", {1, 1, 1, 1});
    c.startColorVariance = readColor(r, "startColorVariance", {0, 0, 0, 0});
    c.finishColor = readColor(r, "finishColor", c.startColor);
    c.finishColorVariance = readColor(r, "finishColorVariance", {0, 0, 0, 0});
    c.sourcePosition = {r.f("sourcePositionx"), r.f("sourcePositiony")};
    c.sourcePositionVariance = {r.f("sourcePositionVariancex"), r.f("sourcePositionVariancey")};

    c.gravity = {r.f("gravityx"), r.f("gravityy")};
    c.speed = r.varied("speed", "speedVariance");
    // The variance keys of both accelerations are spelled with "Accel", unlike their value keys. A
    // misspelled key would raise no error here, as it would just count as missing.
    c.radialAcceleration = r.varied("radialAcceleration", "radialAccelVariance");
    c.tangentialAcceleration = r.varied("tangentialAcceleration", "tangentialAccelVariance");
    c.rotationIsDir = r.num("rotationIsDir", 0) != 0;

    // The radius starts at maxRadius and ends at minRadius; when minRadius is missing, endRadius
    // holds the kSameAsStart marker, as finishSize does for a missing finishParticleSize.
    c.startRadius = r.varied("maxRadius", "maxRadiusVariance");
    c.endRadius = r.varied("minRadius", "minRadiusVariance", {kSameAsStart, 0});
    c.rotatePerSecond = r.varied("rotatePerSecond", "rotatePerSecondVariance");

    c.blendSource = r.blendFactor("blendFuncSource", blend::kOne);
    c.blendDestination = r.blendFactor("blendFuncDestination", blend::kOneMinusSrcAlpha);

    c.textureFileName = r.str("textureFileName");
    c.texturePath = besidePlist(plistPath, c.textureFileName);

    if (!r.error.empty()) return reject(r.error);
    return c;
}

}  // namespace engine
