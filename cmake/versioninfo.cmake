# Version resources for the Windows programs and the library: the product's
# version (the project version), its name, and each file's description and
# original file name, as installers and Explorer's file properties show them.
#
#   tumbo_version_resource(TARGET "Description of the file")
set(TUMBO_VERSIONINFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/versioninfo.rc.in)

function(tumbo_version_resource target description)
  get_target_property(type ${target} TYPE)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(TUMBO_FILE_TYPE VFT_DLL)
    get_target_property(suffix ${target} SUFFIX)
  else()
    set(TUMBO_FILE_TYPE VFT_APP)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(TUMBO_ORIGINAL_FILENAME ${name}${suffix})
  set(TUMBO_FILE_DESCRIPTION ${description})
  string(REPLACE "." "," TUMBO_VERSION_NUMBERS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${TUMBO_VERSIONINFO_TEMPLATE} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
