/*
 * Routes the class-level utility calls to one installed implementation, held in installed().
 * sharedUtils() creates a DesktopUtils when the holder is empty, and install() swaps its content.
 * isWebAddress() stands apart: it judges the text itself and needs no implementation.
 */
#include "game/bridges/utils/Utils.h"

#include "game/bridges/utils/UtilsDesktop.h"

namespace game {

namespace {

// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::shared_ptr<Utils>& installed() {
    static std::shared_ptr<Utils> utils;
    return utils;
}

}  // namespace

Utils* Utils::sharedUtils() {
    auto& u = installed();
    if (!u) u = std::make_shared<DesktopUtils>();
    return u.get();
}

// The caller receives the old owner and can install it again later; dropping it may destroy the
// object behind pointers taken from sharedUtils().
std::shared_ptr<Utils> Utils::install(std::shared_ptr<Utils> utils) {
    std::shared_ptr<Utils> old = std::move(installed());
    installed() = std::move(utils);
    return old;
}

bool Utils::isWebAddress(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    rest.remove_prefix(2);
    // A host must follow.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    // Read as unsigned so that bytes from 0x80 up are not negative and pass the test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Utils::isFileExist(const std::string& path) {
    return sharedUtils()->doIsFileExist(path);
}

std::shared_ptr<Utils::FileData> Utils::getFileData(const std::string& path) {
    return sharedUtils()->doGetFileData(path);
}

std::shared_ptr<Utils::HttpRequest> Utils::new_() {
    return sharedUtils()->doNew();
}

void Utils::rateUsGP() {
    sharedUtils()->doRateUsGP();
}

std::string Utils::moreGamesURL() {
    return sharedUtils()->doMoreGamesURL();
}

bool Utils::transparentHitTest(engine::Node* node, engine::Vec2 point) {
    return sharedUtils()->doTransparentHitTest(node, point);
}

void Utils::pauseGame() {
    sharedUtils()->doPauseGame();
}

void Utils::resumeGame() {
    sharedUtils()->doResumeGame();
}

}  // namespace game
