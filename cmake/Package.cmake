# The Debian packages, made by `cpack` in the build folder from the install rules (cmake/Install.cmake):
#   tarvennet       the program, the desktop file, metainfo, icons and manual page (this architecture)
#   tarvennet-data  the asset pack (architecture: all)
# The program's libraries are found by dpkg-shlibdeps; what it loads at run time by name is added here:
# the font of the More Games list (Quicksand; fontconfig brings a sans for the rest), and the two
# libraries it loads only when a run needs them (engine/core/SharedLibrary.h), which dpkg-shlibdeps
# cannot see: SDL2_mixer for a window's sound (Mix_LoadWAV and Mix_PlayChannel are functions from 2.6.0
# on) and libcurl for the More Games catalogue (CURLOPT_PROTOCOLS_STR, which keeps requests to http and
# https, is from 7.85.0 on).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvennet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvennet developers")
set(CPACK_PACKAGE_CONTACT "The Tarvennet developers <tarvennet@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(tv_about "A child picks one of four girls, then plays on a town map: a spa with face
treatments, makeup, a wardrobe, a pillow design studio, a fashion show whose
picture is saved to the pictures folder, and a partner carousel with a boy
dress-up. There is no score and no failure; everything that leaves the game is
behind a grown-ups' gate.")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tarvennet)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "tarvennet-data (= ${PROJECT_VERSION}), fonts-quicksand, libsdl2-mixer-2.0-0 (>= 2.6.0), libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_GAME_DESCRIPTION "makeover and dress-up game for young children
${tv_about}")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME tarvennet-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "makeover and dress-up game for young children - data
${tv_about}
.
This package holds the game's pictures, sounds, voice lines and particles.")

include(CPack)
