# Installing both programs the way Linux software installs (`cmake --install build --prefix PREFIX`), and a
# Debian package of each (`cpack -G DEB` in the build folder): the app with its desktop file (the handler of
# tarvofactory: links), its icons in the hicolor theme and its AppStream metainfo; the runner alone.
include(GNUInstallDirs)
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

configure_file(${TARVO_APP_RESOURCES}/dev.tarvo.Zezuzoz.metainfo.xml ${CMAKE_BINARY_DIR}/TarvoZezuzoz/dev.tarvo.Zezuzoz.metainfo.xml
  @ONLY)

install(TARGETS TarvoZezuzoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(FILES ${TARVO_APP_RESOURCES}/tarvo-zezuzoz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${CMAKE_BINARY_DIR}/TarvoZezuzoz/dev.tarvo.Zezuzoz.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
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
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_APP_PACKAGE_NAME tarvo-zezuzoz)
set(CPACK_COMPONENT_APP_DESCRIPTION "Desktop client of a software factory\n Write tasks, follow their agents and review their work.")
set(CPACK_DEBIAN_RUNNER_PACKAGE_NAME tarvo-runner)
set(CPACK_COMPONENT_RUNNER_DESCRIPTION "Runner of a software factory's agents on this machine\n The daemon and command line that run the factory's agents in tmux sessions and git worktrees.")
set(CPACK_DEBIAN_RUNNER_PACKAGE_DEPENDS "tmux, git")
# The app adds this computer with the runner: it recommends the runner's package.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS tarvo-runner)
include(CPack)
