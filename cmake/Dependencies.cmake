# Every library the project links, as imported targets. Packages come from scripts/packages.txt: the
# game's and the asset pack's from its build list, the tests' and the benchmarks' from its test list,
# looked for only when those are built.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)

find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
add_library(tv_mp3lame INTERFACE)
target_link_libraries(tv_mp3lame INTERFACE ${MP3LAME_LIBRARY})
target_include_directories(tv_mp3lame INTERFACE ${MP3LAME_INCLUDE_DIR})

# flite (the asset pack's speech), linked statically: the voices are compiled in, nothing is loaded at
# run time, and the generator can route flite's rand() calls to its own (-Wl,--wrap, see
# tools/assetgen/Voices.cpp). Its library pulls in the audio-device code, hence ALSA. Order matters:
# voices, then the English front end and lexicon, then the core.
set(tv_flite_libs)
foreach(lib flite_cmu_us_slt flite_cmu_us_rms flite_cmu_us_awb flite_usenglish flite_cmulex flite)
  find_library(TV_LIB_${lib} NAMES lib${lib}.a REQUIRED)
  list(APPEND tv_flite_libs ${TV_LIB_${lib}})
endforeach()
find_path(FLITE_INCLUDE_DIR flite/flite.h REQUIRED)
find_library(ASOUND_LIBRARY asound REQUIRED)
add_library(tv_flite INTERFACE)
target_link_libraries(tv_flite INTERFACE ${tv_flite_libs} ${ASOUND_LIBRARY} m)
target_include_directories(tv_flite INTERFACE ${FLITE_INCLUDE_DIR})

if(TARVENNET_TESTS)
  find_package(GTest REQUIRED)
  # The asset pack's tests decode its sounds.
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
endif()
if(TARVENNET_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(TARVENNET_TESTS OR TARVENNET_CATALOGUE_SERVER)
  # Debian builds cpp-httplib as a shared library: its header alone does not link.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(tv_httplib INTERFACE)
  target_link_libraries(tv_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
endif()
