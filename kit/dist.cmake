# Assembles the developer kit from finished release builds of both
# architectures and packs it: <OUT>/tumbo95-VERSION-windows/ and
# <OUT>/tumbo95-VERSION-windows.zip, with one top folder holding
#
#   include/tumbo95.h, lib/tumbo95.def, cmake/ (the CMake package),
#   x64/ and x86/ (TUMBO95.DLL, libtumbo95.dll.a, tumbo95.lib, TumboAPP.exe,
#   tnf.exe), samples/minimal/, characters/ (the second character's pack),
#   docs/ (the README, reference pages, changes), studio/tumbo-studio.html
#   (the studio page in one file, from the studio build's page folder).
#
# cmake [-DBUILD64=build/windows] [-DBUILD32=build/windows32] [-DSTUDIO=build/studio/page]
#       [-DOUT=dist] -P kit/dist.cmake
# Relative paths count from the source tree. Prints the zip's path.
cmake_minimum_required(VERSION 3.20)
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
foreach(setting BUILD64:build/windows BUILD32:build/windows32 STUDIO:build/studio/page OUT:dist)
  string(REPLACE ":" ";" setting ${setting})
  list(GET setting 0 name)
  list(GET setting 1 default)
  if(NOT DEFINED ${name})
    set(${name} ${default})
  endif()
  get_filename_component(${name} "${${name}}" ABSOLUTE BASE_DIR ${source})
endforeach()

# The version is the project's, as both builds were configured with it.
foreach(build ${BUILD64} ${BUILD32})
  file(STRINGS ${build}/CMakeCache.txt line REGEX "^CMAKE_PROJECT_VERSION:")
  if(NOT line)
    message(FATAL_ERROR "${build} is not a configured build")
  endif()
  string(REGEX REPLACE "^[^=]*=" "" build_version "${line}")
  if(DEFINED version AND NOT version STREQUAL build_version)
    message(FATAL_ERROR "the builds disagree on the version: ${version}, ${build_version}")
  endif()
  set(version ${build_version})
endforeach()

set(name tumbo95-${version}-windows)
set(kit ${OUT}/${name})
file(REMOVE_RECURSE ${kit} ${kit}.zip)

file(COPY ${source}/engine/tumbo95.h DESTINATION ${kit}/include)
file(COPY ${source}/engine/resources/tumbo95.def DESTINATION ${kit}/lib)
foreach(arch x64:${BUILD64} x86:${BUILD32})
  string(REPLACE ":" ";" arch ${arch})
  list(GET arch 0 folder)
  list(GET arch 1 build)
  foreach(file bin/TUMBO95.DLL bin/TumboAPP.exe bin/tnf.exe lib/libtumbo95.dll.a lib/tumbo95.lib)
    if(NOT EXISTS ${build}/${file})
      message(FATAL_ERROR "${build}/${file} is missing: build the release configuration first")
    endif()
    file(COPY ${build}/${file} DESTINATION ${kit}/${folder})
  endforeach()
endforeach()

if(NOT EXISTS ${STUDIO}/tumbo-studio.html)
  message(FATAL_ERROR "${STUDIO}/tumbo-studio.html is missing: build the studio page first (make studio-page)")
endif()
file(COPY ${STUDIO}/tumbo-studio.html DESTINATION ${kit}/studio)

file(COPY ${source}/kit/Tumbo95Config.cmake DESTINATION ${kit}/cmake)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${kit}/cmake/Tumbo95ConfigVersion.cmake
  VERSION ${version} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)

file(COPY ${source}/samples/minimal DESTINATION ${kit}/samples)
file(COPY ${source}/characters/rivet.tch DESTINATION ${kit}/characters)

# The README sits in docs/ beside its pictures.
file(COPY ${source}/docs/ DESTINATION ${kit}/docs)
file(READ ${source}/README.md readme)
string(REPLACE "](docs/" "](" readme "${readme}")
file(WRITE ${kit}/docs/README.md "${readme}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "packing ${kit}.zip failed")
endif()
message("${kit}.zip")
