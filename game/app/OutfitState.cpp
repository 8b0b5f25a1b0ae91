/*
 * Keeps the clothes of the girl and the boy in shared global state: fills in defaults, clears them
 * for a new game or a full reset, and hands pictures and the face layer on between scenes.
 * Defaults come from two fixed tables looked up by character number, and the functions write the
 * results to publicDatas and publicMan. The same globals are exposed as JSON through state
 * providers.
 */
#include "game/app/OutfitState.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "game/app/ScriptDriver.h"
#include "game/app/Utils.h"

namespace OutfitState {

namespace {

// Row 0 belongs to girl 1, since entry() subtracts one. The -1 values mean nothing worn:
// defaultFill() treats anything at or below 0 that way.
constexpr std::array<GirlDefaults, 4> kGirls{{
    {3, -1, -1, 12, 8},
    {8, -1, -1, 23, 2},
    {11, 22, 9, -1, 10},
    {28, 5, 11, -1, 7},
}};

constexpr std::array<BoyDefaults, 4> kBoys{{
    {8, 10, 1},
    {1, 3, 4},
    {4, 5, 5},
    {2, 8, 8},
}};

template <typename T>
const T& entry(const std::array<T, 4>& table, int number, const char* what) {
    // Numbers run from 1 to 4; anything else throws, for example with "no girl 5". Callers that
    // look up before writing therefore leave the outfit untouched on a bad number.
    if (number < 1 || number > 4)
        throw std::out_of_range(std::string("no ") + what + " " + std::to_string(number));
    return table[static_cast<size_t>(number - 1)];
}

}  // namespace

const GirlDefaults& girlDefaults(int girl) {
    return entry(kGirls, girl, "girl");
}

int defaultHairstyle(int girl) {
    return girlDefaults(girl).hair;
}

const BoyDefaults& boyDefaultsOf(int modle) {
    return entry(kBoys, modle, "boy");
}

// Reading has a side effect: a number at or below 0 is replaced by 1 in the global itself. Numbers
// above 4 pass through and make the table lookup throw.
int girl() {
    if (G::characterId <= 0) G::characterId = 1;
    return G::characterId;
}

void defaultFill() {
    const GirlDefaults& d = girlDefaults(girl());
    GirlOutfit& o = publicDatas;
    // Top, bottom and dress are filled as a set, and only when none is worn. With up at 5 and down
    // at 0 nothing is added, so a default dress can't end up over a chosen top. Shoes are decided
    // separately.
    if (o.up <= 0 && o.down <= 0 && o.dress <= 0) {
        o.up = d.up;
        o.down = d.down;
        o.dress = d.dress;
    }
    if (o.shoes <= 0) o.shoes = d.shoes;
}

// Overwrites what is worn, unlike defaultFill(). Hair, eye, outCoat and bracelet are left as they
// were.
void defaultOutfit() {
    const GirlDefaults& d = girlDefaults(girl());
    GirlOutfit& o = publicDatas;
    o.dress = d.dress;
    o.up = d.up;
    o.down = d.down;
    o.shoes = d.shoes;
    o.headWare = 0;
    o.nackness = 0;
    o.glassess = 0;
    o.handHold = 0;
    o.handBag = 0;
    o.earrings = 0;
}

void boyDefaults(int modle) {
    const BoyDefaults& d = boyDefaultsOf(modle);
    BoyOutfit& m = publicMan;
    m.shirt = d.shirt;
    m.pants = d.pants;
    m.shoes = d.shoes;
    m.glasses = 0;
    m.coat = 0;
    m.watch = 0;
    m.headwear = 0;
    m.bags = 0;
    m.dress = -1;
}

void boySelection(int modle) {
    // Choosing the current boy again keeps the clothes he has been given.
    if (modle == publicMan.modle) return;
    boyDefaultsOf(modle);  // an unknown boy changes nothing
    publicMan.modle = modle;
    boyDefaults(modle);
}

void showBoyFallback() {
    // -1 is the mark newGameReset() leaves for no boy chosen.
    if (publicMan.modle != -1) return;
    publicMan.modle = 1;
    boyDefaults(1);
}

void newGameReset() {
    // Looked up before anything is cleared, so an unknown girl throws with the old outfits still
    // in place. The girl's number itself survives a new game.
    const int hair = defaultHairstyle(girl());
    G::isShowGroom = false;
    publicDatas = GirlOutfit{};
    publicDatas.up = -1;
    publicDatas.hair = hair;
    publicMan = BoyOutfit{};
    publicMan.modle = -1;
    publicMan.shirt = -1;
    publicMan.pants = -1;
    publicMan.dress = -1;
    _makeUp2dress2.reset();
    G::saveImageName.reset();
}

std::string designSlotFileName(int slot) {
    char name[64];
    std::snprintf(name, sizeof name, "bqa460_design_dress%03d.png", slot);
    return name;
}

std::optional<std::string> designTakeOver() {
    if (!G::designToDress) return std::nullopt;
    // Cleared before the file check, so a request is used up even when the picture is missing.
    // saveImageName changes only on success.
    G::designToDress = false;
    int slot = engine::KeyValueStore::shared().getInt(DESIGN_SAVE_INDEX, 0);
    // A stored slot outside 1 to 3 falls back to 1, whose file ends in "dress001.png".
    if (slot < 1 || slot > 3) slot = 1;
    std::string path = engine::FileUtils::shared().writablePath() + designSlotFileName(slot);
    if (!Utils::isFileExist(path)) return std::nullopt;
    G::saveImageName = path;
    return path;
}

// Holds a share of the layer until the next hand-over, newGameReset() or reset(), so the node
// outlives the scene that made it.
void headHandOver(std::shared_ptr<engine::Node> faceLayer) {
    _makeUp2dress2 = std::move(faceLayer);
}

nlohmann::ordered_json toJson(const GirlOutfit& o) {
    return {
        {"dress", o.dress},       {"outCoat", o.outCoat}, {"headWare", o.headWare}, {"nackness", o.nackness},
        {"glassess", o.glassess}, {"up", o.up},           {"down", o.down},         {"handHold", o.handHold},
        {"handBag", o.handBag},   {"shoes", o.shoes},     {"bracelet", o.bracelet}, {"earrings", o.earrings},
        {"hair", o.hair},         {"eye", o.eye}};
}

nlohmann::ordered_json toJson(const BoyOutfit& o) {
    nlohmann::ordered_json j = {{"modle", o.modle},       {"shirt", o.shirt}, {"pants", o.pants},
                                {"glasses", o.glasses},   {"coat", o.coat},   {"watch", o.watch},
                                {"headwear", o.headwear}, {"shoes", o.shoes}, {"bags", o.bags}};
    // An unset dress is written as null, which keeps it apart from the -1 that boyDefaults()
    // stores.
    j["dress"] = o.dress ? nlohmann::ordered_json(*o.dress) : nlohmann::ordered_json(nullptr);
    return j;
}

void registerStateProviders() {
    // The lambdas read the globals when called, so a state query shows current values, not those
    // at registration.
    app::setStateProvider("characterId", [] { return nlohmann::ordered_json(G::characterId); });
    app::setStateProvider("publicDatas", [] { return toJson(publicDatas); });
    app::setStateProvider("publicMan", [] { return toJson(publicMan); });
    app::setStateProvider("sceneId", [] { return nlohmann::ordered_json(G::sceneId); });
    app::setStateProvider("isShowGroom", [] { return nlohmann::ordered_json(G::isShowGroom); });
    app::setStateProvider("saveImageName", [] {
        return G::saveImageName ? nlohmann::ordered_json(*G::saveImageName) : nlohmann::ordered_json(nullptr);
    });
    app::setStateProvider("designToDress", [] { return nlohmann::ordered_json(G::designToDress); });
}

// Goes further than newGameReset(): the girl goes back to number 2, and the scene number, makeup
// layer and pending design request are reset too.
void reset() {
    G::characterId = 2;
    G::isShowGroom = false;
    G::sceneId = 1;
    G::makeupLayer.reset();
    G::saveImageName.reset();
    G::designToDress = false;
    G::isHomeInit = true;
    G::dressupItemsIndex = 0;
    publicDatas = GirlOutfit{};
    publicMan = BoyOutfit{};
    _makeUp2dress2.reset();
    characterId = 2;
}

}  // namespace OutfitState
