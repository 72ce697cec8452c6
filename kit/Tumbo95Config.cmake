# The CMake package of the Tumbo developer kit. With the kit's folder on
# CMAKE_PREFIX_PATH (or Tumbo95_DIR set to this folder),
#
#   find_package(Tumbo95 REQUIRED)
#   target_link_libraries(yourprogram PRIVATE Tumbo95::Tumbo95)
#
# gives the header path, the import library of your toolchain and the
# location of TUMBO95.DLL for the architecture being built (x64 or x86).
# Copy TUMBO95.DLL beside your program: $<TARGET_FILE:Tumbo95::Tumbo95>.
get_filename_component(_tumbo95_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_tumbo95_arch x64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_tumbo95_arch x86)
else()
  set(Tumbo95_FOUND FALSE)
  set(Tumbo95_NOT_FOUND_MESSAGE "Tumbo95 needs a C or C++ project for 32-bit or 64-bit Windows")
  return()
endif()

# MinGW links its own import library; MSVC and clang-cl the .lib.
if(MINGW)
  set(_tumbo95_implib libtumbo95.dll.a)
else()
  set(_tumbo95_implib tumbo95.lib)
endif()

if(NOT TARGET Tumbo95::Tumbo95)
  add_library(Tumbo95::Tumbo95 SHARED IMPORTED)
  set_target_properties(Tumbo95::Tumbo95 PROPERTIES
    IMPORTED_LOCATION "${_tumbo95_root}/${_tumbo95_arch}/TUMBO95.DLL"
    IMPORTED_IMPLIB "${_tumbo95_root}/${_tumbo95_arch}/${_tumbo95_implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_tumbo95_root}/include")
endif()

unset(_tumbo95_root)
unset(_tumbo95_arch)
unset(_tumbo95_implib)
