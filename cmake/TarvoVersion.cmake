# The build's version as a header both programs include (`TarvoVersion` to link): written at configure
# time, and rewritten only when the version changes, so nothing else recompiles for a new configure.
configure_file(${CMAKE_CURRENT_LIST_DIR}/TarvoVersion.h.in ${CMAKE_BINARY_DIR}/generated/TarvoVersion.h @ONLY)
add_library(TarvoVersion INTERFACE)
target_include_directories(TarvoVersion INTERFACE ${CMAKE_BINARY_DIR}/generated)
