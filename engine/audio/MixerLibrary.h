#pragma once
// Internal to engine/audio: the SDL2_mixer functions SdlAudioEngine calls, loaded with the library
// when a window's sound is first opened (core/SharedLibrary.h). Headless runs and tests that use the
// recording engine never load it.
#include <SDL2/SDL_mixer.h>

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

// clang-format off
#define TV_MIXER_FUNCTIONS(X) \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) X(Mix_ChannelFinished) X(Mix_Volume) X(Mix_VolumeMusic) \
    X(Mix_LoadWAV) X(Mix_LoadMUS) X(Mix_FreeChunk) X(Mix_FreeMusic) \
    X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_HaltChannel) X(Mix_HaltMusic) \
    X(Mix_Pause) X(Mix_Resume) X(Mix_PauseMusic) X(Mix_ResumeMusic) X(Mix_Playing) \
    X(Mix_PlayingMusic) X(Mix_GetChunk)
// clang-format on

struct MixerFunctions {
    TV_MIXER_FUNCTIONS(TV_LIBRARY_SLOT)
};

using MixerLibrary = LibraryTable<MixerFunctions>;

// SDL2_mixer's soname, as the dynamic linker finds it.
inline constexpr const char* kMixerLibraryFile = "libSDL2_mixer-2.0.so.0";

// Loads SDL2_mixer from `file`: its functions, or null with why not.
const MixerFunctions* loadMixer(const char* file, std::string& error);

}  // namespace engine
