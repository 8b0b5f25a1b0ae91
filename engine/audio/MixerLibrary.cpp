/*
 * Loads the mixer's functions through MixerLibrary, with bindMixer filling the table.
 */
#include "engine/audio/MixerLibrary.h"

namespace engine {
namespace {

bool bindMixer(SharedLibrary& library, MixerFunctions& table) {
    // The same list declares the table's slots, so a name added there is also bound here.
    TV_MIXER_FUNCTIONS(TV_LIBRARY_BIND)
    return true;
}

}  // namespace

const MixerFunctions* loadMixer(const char* file, std::string& error) {
    return MixerLibrary::load(file, bindMixer, error);
}

}  // namespace engine
