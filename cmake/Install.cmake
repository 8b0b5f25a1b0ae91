# What `cmake --install` puts where (relative to the prefix), in the two parts that cpack makes into
# packages (cmake/Package.cmake): "game", the program and what the desktop needs of it, and "data",
# the asset pack, which is the same on every architecture.
#
#   games/tarvennet                               the program (TARVENNET_INSTALL_BINDIR)
#   share/games/tarvennet/res/assets/iPhone/      the asset pack (TARVENNET_INSTALL_DATADIR), and its
#   share/games/tarvennet/res/assets/assets/      Android search path's link to it
#   share/applications, share/metainfo            the desktop file and the metainfo, named by the id
#   share/icons/hicolor/*/apps                    the app icon at 48, 64, 128 and 256 pixels, and scalable
#   share/man/man6/tarvennet.6.gz                 the manual page
#   share/doc/tarvennet{,-data}/                  the copyright and the changelog, for each package
find_program(TV_GZIP gzip REQUIRED)
set(tv_id ${TARVENNET_APP_ID})
set(tv_pack ${PROJECT_BINARY_DIR}/res/assets/iPhone)
set(tv_docs ${PROJECT_BINARY_DIR}/packaging)

# The manual page and the changelog as distributions ship them: compressed, without a time stamp.
set(tv_compressed)
foreach(source data/tarvennet.6 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${tv_docs}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${tv_docs}/${name}
    COMMAND ${TV_GZIP} -9nf ${tv_docs}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND tv_compressed ${tv_docs}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${tv_compressed})

install(TARGETS tarvennet RUNTIME DESTINATION ${TARVENNET_INSTALL_BINDIR} COMPONENT game)
# Stripped (cpack, `cmake --install --strip`), the program also loses the compilers' notes, as the
# distributions' strip does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVENNET_INSTALL_BINDIR}/tarvennet\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT game)
install(FILES packaging/tarvennet.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tarvennet COMPONENT game)
install(FILES packaging/tarvennet-data.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tarvennet-data COMPONENT data)
install(FILES data/${tv_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES data/${tv_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${tv_docs}/tarvennet.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
# The pack's icons by size (the largest is also the window's).
foreach(icon 48:tarvennet-48 64:tarvennet-64 128:tarvennet-128 256:tarvennet)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 size)
  list(GET icon 1 name)
  install(FILES ${tv_pack}/icons/${name}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${tv_id}.png COMPONENT game)
endforeach()
install(FILES ${TV_SCALABLE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${tv_id}.svg COMPONENT game)

install(DIRECTORY ${tv_pack} DESTINATION ${TARVENNET_INSTALL_DATADIR}/res/assets COMPONENT data
        PATTERN ".assetgen-pack" EXCLUDE)
set(tv_android_path "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVENNET_INSTALL_DATADIR}/res/assets/assets")
install(CODE "file(MAKE_DIRECTORY \"${tv_android_path}\")
file(CREATE_LINK ../iPhone \"${tv_android_path}/iPhone\" SYMBOLIC)" COMPONENT data)

install(FILES packaging/copyright ${tv_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvennet
        COMPONENT game)
install(FILES packaging/copyright ${tv_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvennet-data
        COMPONENT data)
