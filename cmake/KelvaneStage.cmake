# The staged install tree: build/stage holds the engine exactly as a host runs it.
#   stage/libCorelith.so, stage/kelvane-player, stage/lib*.so (platform libraries)
#   stage/channels/<GUID>.dll (channel plug-ins and components), stage/3rd/
# Shared libraries must resolve every symbol they use, except in the fuzz build, where the
# coverage and sanitizer runtimes live in the fuzz executables.
if(KELVANE_FUZZ)
  set(KELVANE_SHARED_LINK_CHECK "")
else()
  set(KELVANE_SHARED_LINK_CHECK -Wl,--no-undefined)
endif()

set(KELVANE_STAGE_DIR ${CMAKE_BINARY_DIR}/stage CACHE INTERNAL "Staged install tree")
set(KELVANE_CHANNELS_DIR ${KELVANE_STAGE_DIR}/channels CACHE INTERNAL "Staged channels folder")
file(MAKE_DIRECTORY ${KELVANE_STAGE_DIR} ${KELVANE_CHANNELS_DIR} ${KELVANE_STAGE_DIR}/3rd)

# A shared library of the stage root (the core and the platform libraries).
function(kelvane_stage_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KELVANE_STAGE_DIR}
    INSTALL_RPATH "$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags ${KELVANE_SHARED_LINK_CHECK})
endfunction()

# add_channel_plugin(<target> FILE <file name without .dll> SOURCES <src...>
#                    [DERIVES <plug-ins...>] [USES <plug-ins...>] [LINKS <targets...>]
#                    [DESTINATION <dir>])
#
# Builds a channel plug-in or component as <DESTINATION>/<FILE>.dll (default: the staged
# channels folder), linked with the core and the plug-in SDK.
# - A folder with an include/ subfolder exports the class headers there as the INTERFACE
#   target <target>_headers, which other libraries name to derive from or call the class.
# - DERIVES: plug-ins whose exported classes this one derives from; they are linked, and
#   their file names recorded as NEEDED.
# - USES: plug-ins whose exported classes this one only calls through their virtual
#   operations; their headers are used, their libraries are not linked (the engine loads
#   them by type). Their objects are vouched for by type records, so the sanitizer's vptr
#   check, which would need their type information, is off here.
# - LINKS: any other libraries (platform, third party).
# The file name is the library's SONAME, so a plug-in that links against another records
# the other's ".dll" name and finds it through RUNPATH $ORIGIN:$ORIGIN/.. (its own folder,
# then the install directory with the core).
function(add_channel_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE;DESTINATION" "SOURCES;DERIVES;USES;LINKS")
  if(NOT arg_FILE)
    message(FATAL_ERROR "add_channel_plugin(${target}): FILE is required")
  endif()
  if(NOT arg_DESTINATION)
    set(arg_DESTINATION ${KELVANE_CHANNELS_DIR})
  endif()
  add_library(${target} SHARED ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KELVANE_CHANNEL_TARGETS ${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${arg_FILE}
    SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${arg_DESTINATION}
    INSTALL_RPATH "$ORIGIN:$ORIGIN/.."
    BUILD_WITH_INSTALL_RPATH ON)
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags -Wl,--as-needed
                      ${KELVANE_SHARED_LINK_CHECK})
  target_link_libraries(${target} PRIVATE kelvane_warnings kelvane_sdk ${arg_LINKS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    add_library(${target}_headers INTERFACE)
    target_include_directories(${target}_headers INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target}_headers INTERFACE Corelith kelvane_type_guids kelvane_d3d8 kelvane_d3dx)
    target_link_libraries(${target} PUBLIC ${target}_headers)
  endif()
  foreach(base IN LISTS arg_DERIVES)
    target_link_libraries(${target} PUBLIC ${base})
    # The exported class headers include their base class's header.
    if(TARGET ${target}_headers)
      target_link_libraries(${target}_headers INTERFACE ${base}_headers)
    endif()
  endforeach()
  foreach(used IN LISTS arg_USES)
    target_link_libraries(${target} PRIVATE ${used}_headers)
  endforeach()
  if(arg_USES)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()
