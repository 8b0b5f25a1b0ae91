/*
 * Manages the outfits of the girl and the boy, which live in G::session, and reports them as JSON.
 * The default tables supply the starting clothes; girl functions find their row through girl(),
 * boy functions through a model number. Rows are looked up before an outfit is written, so an
 * unknown number throws and leaves the outfit as it was. newGameReset puts the boy's model at -1,
 * and either boySelection or showBoyFallback later gives him a model and clothes.
 */
#include "game/base/OutfitState.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"

namespace game {

namespace OutfitState {

namespace {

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

// Numbers count from 1, so girl 1 is at index 0. A number such as 5 throws "no girl 5" instead of
// reading past the table.
template <typename T>
const T& entry(const std::array<T, 4>& table, int number, const char* what) {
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

const BoyDefaults& boyDefaultsOf(int model) {
    return entry(kBoys, model, "boy");
}

// This also writes: an id of 0 or below is replaced by 1 in the session, so later readers see the
// same girl.
int girl() {
    if (G::session.characterId <= 0) G::session.characterId = 1;
    return G::session.characterId;
}

void defaultFill() {
    const GirlDefaults& d = girlDefaults(girl());
    GirlOutfit& o = G::session.girlOutfit;
    // Values of 0 or below count as not worn. Top, bottom and dress are filled together and only
    // when all three are missing, so a girl wearing just a dress isn't given a default top over
    // it. Shoes are checked on their own.
    if (o.up <= 0 && o.down <= 0 && o.dress <= 0) {
        o.up = d.up;
        o.down = d.down;
        o.dress = d.dress;
    }
    if (o.shoes <= 0) o.shoes = d.shoes;
}

// Replaces the clothes even when some are already chosen, unlike defaultFill. Hair is not touched
// here.
void defaultOutfit() {
    const GirlDefaults& d = girlDefaults(girl());
    GirlOutfit& o = G::session.girlOutfit;
    o.dress = d.dress;
    o.up = d.up;
    o.down = d.down;
    o.shoes = d.shoes;
    o.headwear = 0;
    o.necklace = 0;
    o.glasses = 0;
    o.handHold = 0;
    o.handBag = 0;
    o.earrings = 0;
}

// Doesn't store model in the outfit; boySelection and showBoyFallback set it themselves before
// calling.
void boyDefaults(int model) {
    const BoyDefaults& d = boyDefaultsOf(model);
    BoyOutfit& m = G::session.boyOutfit;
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

void boySelection(int model) {
    // Choosing the boy who is already shown returns early, so the clothes picked for him are not
    // reset to defaults.
    if (model == G::session.boyOutfit.model) return;
    boyDefaultsOf(model);  // an unknown boy changes nothing
    G::session.boyOutfit.model = model;
    boyDefaults(model);
}

void showBoyFallback() {
    if (G::session.boyOutfit.model != -1) return;
    G::session.boyOutfit.model = 1;
    boyDefaults(1);
}

void newGameReset() {
    // Looked up first because it can throw for an unknown girl; at this point no outfit has been
    // cleared yet. The chosen girl is kept across the reset.
    const int hair = defaultHairstyle(girl());
    G::session.isShowGroom = false;
    G::session.girlOutfit = GirlOutfit{};
    G::session.girlOutfit.up = -1;
    G::session.girlOutfit.hair = hair;
    G::session.boyOutfit = BoyOutfit{};
    // This value is the one showBoyFallback tests for, so the two must stay the same.
    G::session.boyOutfit.model = -1;
    G::session.boyOutfit.shirt = -1;
    G::session.boyOutfit.pants = -1;
    G::session.boyOutfit.dress = -1;
    G::session.madeUpHead.reset();
    G::session.saveImageName.reset();
}

// Slot 2 gives "bqa460_design_dress002.png". designTakeOver looks for saved designs under this
// name, so changing the pattern would stop it finding existing files.
std::string designSlotFileName(int slot) {
    char name[64];
    std::snprintf(name, sizeof name, "bqa460_design_dress%03d.png", slot);
    return name;
}

std::optional<std::string> designTakeOver() {
    if (!G::session.designToDress) return std::nullopt;
    // Cleared before the file check, so a request is used up by one call even when the image is
    // missing.
    G::session.designToDress = false;
    int slot = engine::KeyValueStore::shared().getInt(DESIGN_SAVE_INDEX, 0);
    // A stored slot outside 1 to 3, including the 0 returned when none is stored, is read as slot
    // 1.
    if (slot < 1 || slot > 3) slot = 1;
    std::string path = engine::FileUtils::shared().writablePath() + designSlotFileName(slot);
    if (!engine::FileUtils::shared().exists(path)) return std::nullopt;
    G::session.saveImageName = path;
    return path;
}

void headHandOver(std::shared_ptr<engine::Node> faceLayer) {
    G::session.madeUpHead = std::move(faceLayer);
}

// Some keys are spelled differently from the fields, such as "nackness" for necklace. They are
// part of the output, so correcting a spelling would change the report for whatever reads it.
nlohmann::ordered_json toJson(const GirlOutfit& o) {
    return {
        {"dress", o.dress},      {"outCoat", o.outCoat}, {"headWare", o.headwear}, {"nackness", o.necklace},
        {"glassess", o.glasses}, {"up", o.up},           {"down", o.down},         {"handHold", o.handHold},
        {"handBag", o.handBag},  {"shoes", o.shoes},     {"bracelet", o.bracelet}, {"earrings", o.earrings},
        {"hair", o.hair},        {"eye", o.eye}};
}

nlohmann::ordered_json toJson(const BoyOutfit& o) {
    nlohmann::ordered_json j = {{"modle", o.model},       {"shirt", o.shirt}, {"pants", o.pants},
                                {"glasses", o.glasses},   {"coat", o.coat},   {"watch", o.watch},
                                {"headwear", o.headwear}, {"shoes", o.shoes}, {"bags", o.bags}};
    // An unset dress is written as null, while the -1 set by boyDefaults and newGameReset is
    // written as a number, so the two cases stay distinct.
    j["dress"] = o.dress ? nlohmann::ordered_json(*o.dress) : nlohmann::ordered_json(nullptr);
    return j;
}

nlohmann::ordered_json report() {
    // Reads the id directly, not through girl(), so making a report never changes the session and
    // an unset id is shown as it is.
    return {{"characterId", G::session.characterId},
            {"publicDatas", toJson(G::session.girlOutfit)},
            {"publicMan", toJson(G::session.boyOutfit)},
            {"sceneId", G::session.sceneId},
            {"isShowGroom", G::session.isShowGroom},
            {"saveImageName", G::session.saveImageName ? nlohmann::ordered_json(*G::session.saveImageName)
                                                       : nlohmann::ordered_json(nullptr)},
            {"designToDress", G::session.designToDress}};
}

}  // namespace OutfitState

}  // namespace game
