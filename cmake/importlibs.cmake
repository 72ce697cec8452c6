# Makes the import libraries of TUMBO95.DLL from its export list:
# libtumbo95.dll.a with the toolchain's dlltool for MinGW, tumbo95.lib with
# llvm-dlltool for MSVC.
#
# A 32-bit caller of a WINAPI function looks for the name decorated with the
# bytes of its arguments (_TumboPlayToonFrame@24, __imp__TumboPlayToonFrame@24)
# while the library exports it undecorated. The decorations are read from the
# compiled entry points, and both tools are told (-k) to import the
# undecorated name. 64-bit names carry no decoration.
#
# cmake -DMACHINE=i686|x86_64 -DDEF=tumbo95.def -DOBJECTS=<objects> -DNM=nm
#       -DDLLTOOL=dlltool -DLLVM_DLLTOOL=llvm-dlltool -DOUT_DIR=dir -P importlibs.cmake
file(STRINGS ${DEF} lines REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+@[0-9]+")
set(def ${DEF})
if(MACHINE STREQUAL "x86_64")
  set(llvm_machine i386:x86-64)
  set(kill_at "")
else()
  set(llvm_machine i386)
  set(kill_at -k)
  execute_process(COMMAND ${NM} --defined-only ${OBJECTS}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} failed on the engine's objects")
  endif()
  set(def ${OUT_DIR}/tumbo95-x86.def)
  set(text "LIBRARY TUMBO95.DLL\nEXPORTS\n")
  foreach(line ${lines})
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]+(@[0-9]+)" entry "${line}")
    set(name ${CMAKE_MATCH_1})
    set(ordinal ${CMAKE_MATCH_2})
    if(NOT symbols MATCHES " T _${name}(@[0-9]+)\n")
      message(FATAL_ERROR "no stdcall definition of ${name} among the engine's objects")
    endif()
    string(APPEND text "    ${name}${CMAKE_MATCH_1} ${ordinal}\n")
  endforeach()
  file(WRITE ${def} "${text}")
endif()

# dlltool names the library's members after the output path: made inside
# OUT_DIR, they are the same wherever the build lives.
foreach(command
    "${DLLTOOL};${kill_at};-d;${def};-D;TUMBO95.DLL;-l;libtumbo95.dll.a"
    "${LLVM_DLLTOOL};-m;${llvm_machine};${kill_at};-d;${def};-D;TUMBO95.DLL;-l;tumbo95.lib")
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${command}")
  endif()
endforeach()
