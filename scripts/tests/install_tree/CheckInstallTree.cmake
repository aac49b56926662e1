# Installs a build folder into a new temporary prefix and checks the tree it makes: exactly the programs,
# the desktop file, the metainfo and the icons, in the GNU folders, the programs executable, and the desktop
# file and the metainfo as their validators want them.
#   cmake -DBUILD=<build folder> -DPREFIX=<new folder> -P CheckInstallTree.cmake
cmake_minimum_required(VERSION 3.25)

set(problems 0)
macro(problem text)
  message(NOTICE "${text}")
  math(EXPR problems "${problems} + 1")
endmacro()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE installed
  OUTPUT_VARIABLE install_log ERROR_VARIABLE install_log)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed}):\n${install_log}")
endif()

set(expected
  bin/TarvoZezuzoz
  bin/tarvo-runner
  share/applications/tarvo-zezuzoz.desktop
  share/metainfo/dev.tarvo.Zezuzoz.metainfo.xml
  share/icons/hicolor/scalable/apps/tarvo-zezuzoz.svg)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tarvo-zezuzoz.png)
endforeach()
# The diagram library goes with the app when the build found it.
foreach(data_file mermaid.min.js mermaid.LICENSE)
  if(EXISTS ${BUILD}/share/tarvo-zezuzoz/${data_file})
    list(APPEND expected share/tarvo-zezuzoz/${data_file})
  endif()
endforeach()
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT found)
if(NOT found STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  problem("the installed tree differs: missing '${missing}', not expected '${extra}'")
endif()

foreach(program bin/TarvoZezuzoz bin/tarvo-runner)
  execute_process(COMMAND test -x ${PREFIX}/${program} RESULT_VARIABLE executable)
  if(NOT executable EQUAL 0)
    problem("${program} isn't executable")
  endif()
endforeach()

file(READ ${PREFIX}/share/applications/tarvo-zezuzoz.desktop desktop)
if(NOT desktop MATCHES "\nMimeType=x-scheme-handler/tarvofactory;\n" OR NOT desktop MATCHES "\nIcon=tarvo-zezuzoz\n")
  problem("the desktop file names no tarvofactory: handler or not the installed icon:\n${desktop}")
endif()

foreach(size 16 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tarvo-zezuzoz.png header LIMIT 24 HEX)
  # The PNG signature, then the IHDR chunk with the width and the height.
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  math(EXPR side "0x${width}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT side EQUAL size)
    problem("the ${size} px icon isn't a ${size} px PNG (${header})")
  endif()
endforeach()

file(READ ${PREFIX}/share/metainfo/dev.tarvo.Zezuzoz.metainfo.xml metainfo)
if(metainfo MATCHES "@")
  problem("the metainfo holds an unreplaced build setting:\n${metainfo}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/tarvo-zezuzoz.desktop
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
  problem("desktop-file-validate refuses the desktop file:\n${said}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/dev.tarvo.Zezuzoz.metainfo.xml
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0)
  problem("appstreamcli refuses the metainfo:\n${said}")
endif()

file(REMOVE_RECURSE ${PREFIX})
if(problems GREATER 0)
  message(FATAL_ERROR "${problems} problems with the installed tree")
endif()
message(STATUS "the installed tree holds both programs, the desktop file, the metainfo and the icons")
