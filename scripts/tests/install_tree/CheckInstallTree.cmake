# Installs a build folder into a new temporary prefix and checks the tree it makes: exactly the programs,
# the desktop file, the metainfo, the icons and the runner's systemd user unit, in the GNU folders; the
# programs executable and both of them the build's version; the desktop file and the metainfo as their
# validators want them, pedantically; the unit 0644 and starting the installed runner, which enables that
# unit when it is installed as a service by root.
#   cmake -DBUILD=<build folder> -DPREFIX=<new folder> -DVERSION=<the build's version> -P CheckInstallTree.cmake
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
  lib/systemd/user/tarvo-runner.service
  share/applications/dev.tarvo.zezuzoz.desktop
  share/metainfo/dev.tarvo.zezuzoz.metainfo.xml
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

foreach(program TarvoZezuzoz tarvo-runner)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version RESULT_VARIABLE answered OUTPUT_VARIABLE said ERROR_VARIABLE said
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT answered EQUAL 0 OR NOT said STREQUAL "${program} ${VERSION}")
    problem("${program} --version said '${said}' (${answered}), not '${program} ${VERSION}'")
  endif()
endforeach()

file(READ ${PREFIX}/share/applications/dev.tarvo.zezuzoz.desktop desktop)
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

file(READ ${PREFIX}/share/metainfo/dev.tarvo.zezuzoz.metainfo.xml metainfo)
if(metainfo MATCHES "@")
  problem("the metainfo holds an unreplaced build setting:\n${metainfo}")
endif()
if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\"/>")
  problem("the metainfo's releases don't list ${VERSION}:\n${metainfo}")
endif()

# The unit's mode is the install's, never the checkout's or the umask's: the runner trusts no unit that
# others may write.
execute_process(COMMAND stat -c %a ${PREFIX}/lib/systemd/user/tarvo-runner.service OUTPUT_VARIABLE unit_mode
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT unit_mode STREQUAL "644")
  problem("the systemd user unit is installed with mode ${unit_mode}, not 644")
endif()
file(READ ${PREFIX}/lib/systemd/user/tarvo-runner.service unit)
if(NOT unit MATCHES "\nExecStart=${PREFIX}/bin/tarvo-runner run\n" OR NOT unit MATCHES "\nWantedBy=default.target\n")
  problem("the systemd user unit doesn't start the installed runner at login:\n${unit}")
endif()
# The installed runner, enrolled, takes that unit for its service rather than copying itself when root
# installed it; a prefix of another user's is theirs, and its runner copies itself as a built one does.
set(runner_home ${PREFIX}-home)
file(REMOVE_RECURSE ${runner_home})
file(WRITE ${runner_home}/.config/tarvo/runner.json "{\"url\": \"https://factory.example\", \"runnerId\": \"box\", \"token\": \"t\", \"test\": false}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${runner_home} XDG_CONFIG_HOME=${runner_home}/.config NO_COLOR=1
  ${PREFIX}/bin/tarvo-runner install --dry-run RESULT_VARIABLE dry_run OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(REMOVE_RECURSE ${runner_home})
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  if(NOT dry_run EQUAL 0 OR NOT said MATCHES "Would enable ${PREFIX}/lib/systemd/user/tarvo-runner.service, the unit of the package\n"
     OR said MATCHES "Would copy")
    problem("the installed runner doesn't take the installed unit for its service (${dry_run}):\n${said}")
  endif()
elseif(NOT dry_run EQUAL 0 OR NOT said MATCHES "Would copy " OR said MATCHES "the unit of the package")
  problem("the runner installed in a prefix of this user's takes its unit for a package's (${dry_run}):\n${said}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/dev.tarvo.zezuzoz.desktop
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
  problem("desktop-file-validate refuses the desktop file:\n${said}")
endif()
# Even its pedantic hints count: validation passes with them, and each is a line "P: id:line: hint".
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net ${PREFIX}/share/metainfo/dev.tarvo.zezuzoz.metainfo.xml
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said MATCHES "(^|\n)[EWIP]: ")
  problem("appstreamcli finds fault with the metainfo:\n${said}")
endif()

file(REMOVE_RECURSE ${PREFIX})
if(problems GREATER 0)
  message(FATAL_ERROR "${problems} problems with the installed tree")
endif()
message(STATUS "the installed tree holds both programs of version ${VERSION}, the desktop file, the metainfo, the icons and the runner's unit")
