# Installing both programs the way Linux software installs (`cmake --install build --prefix PREFIX`), and a
# Debian package of each (`cpack -G DEB` in the build folder): the app with its desktop file (the handler of
# tarvofactory: links), its icons in the hicolor theme and its AppStream metainfo; the runner with its
# systemd user unit. The desktop file and the metainfo are named after the app's AppStream id.
include(GNUInstallDirs)
# Folders made by an install are 0755 whatever the umask: a package's folders are written by root alone.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
find_package(Qt6 REQUIRED COMPONENTS Gui Svg)

set(TARVO_APP_RESOURCES ${PROJECT_SOURCE_DIR}/TarvoZezuzoz/Resources)
# The icon theme's PNG sizes, drawn from the app's mark at build time.
set(TARVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)

add_executable(TarvoZezuzozIconSizes ${PROJECT_SOURCE_DIR}/TarvoZezuzoz/App/IconSizesMain.cpp)
target_link_libraries(TarvoZezuzozIconSizes PRIVATE Qt6::Gui Qt6::Svg)
tarvo_warnings(TarvoZezuzozIconSizes)
set(icon_folder ${CMAKE_BINARY_DIR}/TarvoZezuzoz/icons)
set(icon_files "")
foreach(size ${TARVO_ICON_SIZES})
  list(APPEND icon_files ${icon_folder}/${size}/tarvo-zezuzoz.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND TarvoZezuzozIconSizes ${TARVO_APP_RESOURCES}/tarvo-zezuzoz.svg ${icon_folder} ${TARVO_ICON_SIZES}
  DEPENDS TarvoZezuzozIconSizes ${TARVO_APP_RESOURCES}/tarvo-zezuzoz.svg
  COMMENT "Drawing the app's icon sizes" VERBATIM)
add_custom_target(TarvoZezuzozIcons ALL DEPENDS ${icon_files})

set(TARVO_APP_ID dev.tarvo.zezuzoz)
configure_file(${TARVO_APP_RESOURCES}/${TARVO_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/TarvoZezuzoz/${TARVO_APP_ID}.metainfo.xml
  @ONLY)

install(TARGETS TarvoZezuzoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(FILES ${TARVO_APP_RESOURCES}/${TARVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${CMAKE_BINARY_DIR}/TarvoZezuzoz/${TARVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT app)
install(FILES ${TARVO_APP_RESOURCES}/tarvo-zezuzoz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT app)
foreach(size ${TARVO_ICON_SIZES})
  install(FILES ${icon_folder}/${size}/tarvo-zezuzoz.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT app)
endforeach()
# The diagram library, where the installed app looks for it (share/tarvo-zezuzoz beside bin).
foreach(data_file mermaid.min.js mermaid.LICENSE)
  if(EXISTS ${CMAKE_BINARY_DIR}/share/tarvo-zezuzoz/${data_file})
    install(FILES ${CMAKE_BINARY_DIR}/share/tarvo-zezuzoz/${data_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvo-zezuzoz COMPONENT app)
  endif()
endforeach()
install(TARGETS tarvo-runner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runner)
# The runner's systemd user unit, in the folder the user's service manager reads its packages' units
# from (lib/systemd/user, never the multiarch library folder). It starts the installed runner, whose
# path is known only when installing: the package's prefix is /usr, `cmake --install`'s its --prefix.
# The runner trusts a unit only when nobody but root may change it, so its mode is set here, never
# taken from the checkout's file or the umask.
set(unit_staged ${CMAKE_BINARY_DIR}/runner/installed-unit/tarvo-runner.service)
install(CODE "
  set(bindir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/runner/tarvo-runner.service.in\" \"${unit_staged}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\" TYPE FILE
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"${unit_staged}\")
" COMPONENT runner)

# One Debian package a program, installed under /usr, where the app knows that its package manager
# updates it.
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "Tarvo")
set(CPACK_PACKAGE_CONTACT "Tarvo <releases@tarvo.dev>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app runner)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs ship stripped; their symbols go into a -dbgsym package each, as Debian's own packages do.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_APP_PACKAGE_NAME tarvo-zezuzoz)
set(CPACK_COMPONENT_APP_DESCRIPTION "Desktop client of a software factory\n Write tasks, follow their agents and review their work.")
# Besides its libraries, the fonts that draw every symbol the app writes: DejaVu for its texts, Symbola
# for the marks DejaVu lacks (a person's status mark, the transcript's bullets and tool marks).
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-symbola")
set(CPACK_DEBIAN_RUNNER_PACKAGE_NAME tarvo-runner)
set(CPACK_COMPONENT_RUNNER_DESCRIPTION "Runner of a software factory's agents on this machine\n The daemon and command line that run the factory's agents in tmux sessions and git worktrees.")
# The programs the runner drives: tmux for the sessions, git for the work, bubblewrap for every draft's sandbox.
set(CPACK_DEBIAN_RUNNER_PACKAGE_DEPENDS "tmux, git, bubblewrap")
# The app adds this computer with the runner: it recommends the runner's package.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS tarvo-runner)
include(CPack)
