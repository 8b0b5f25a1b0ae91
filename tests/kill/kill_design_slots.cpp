// The kill test of the design studio's save (the harness: KillHarness.h): a child process saves
// design after design into the three rotating slots (scene_design::saveToNextSlot, as the next
// button does, each as if in a new process), and is killed at random moments. After every kill:
//
//   - every slot file there is a whole picture (an interrupted write leaves the old slot whole);
//   - the store names a slot, and that slot holds the newest picture, or the one before it while the
//     newest already lies in the slot after it (killed between the write and the store's flush). A
//     store that named its new slot before the picture was there would name an old picture.
//
//   kill_design_slots [--kills N] [--seed S] [--dir DIR]
//
// A short run is part of the test suite (ctest: kill.design_slots); run more by hand, e.g.
//   build/default/tests/kill_design_slots --kills 1000
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/io/AtomicFileWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Json.h"
#include "engine/io/KeyValueStore.h"
#include "game/base/OutfitState.h"
#include "game/scenes/scene_design.h"
#include "tests/kill/KillHarness.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

void save(const fs::path& dir, std::uint32_t version) {
    engine::FileUtils::shared().setWritablePath(dir.string());
    engine::KeyValueStore::shared().reset();  // read the index from the file, as a new process would
    scene_design::saveToNextSlot(kill_harness::picture(version));
    engine::AtomicFileWriter::shared().finish();
}

std::string check(const fs::path& dir) {
    engine::JsonResult store =
        engine::parseJson(kill_harness::readAll(dir / engine::KeyValueStore::kFileName));
    if (!store || !store.document->is_object()) return "store.json does not parse";
    const int index = store.document->value(OutfitState::DESIGN_SAVE_INDEX, 0);
    if (index < 1 || index > 3) return "the store names no slot";

    std::array<std::optional<std::uint32_t>, 4> versions;  // by slot
    int newest = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        const fs::path file = dir / OutfitState::designSlotFileName(slot);
        if (!fs::exists(file)) continue;
        versions[size_t(slot)] = kill_harness::pictureVersion(engine::loadImage(file.string()));
        if (!versions[size_t(slot)]) return file.filename().string() + " is not whole";
        if (!newest || *versions[size_t(slot)] > *versions[size_t(newest)]) newest = slot;
    }
    if (!versions[size_t(index)])
        return "the store names slot " + std::to_string(index) + ", which has no picture";
    if (index == newest) return {};
    // Killed between the write and the flush: the newest lies in the slot after the one named, and the
    // one named holds the newest of the others.
    if (scene_design::nextSlot(index) != newest)
        return "the store names slot " + std::to_string(index) + ", not the newest picture's";
    for (int slot = 1; slot <= 3; ++slot)
        if (slot != newest && versions[size_t(slot)] && *versions[size_t(slot)] > *versions[size_t(index)])
            return "the store names an old picture in slot " + std::to_string(index);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    return kill_harness::main("kill_design_slots", argc, argv, {{"design-slots", save, check}});
}
