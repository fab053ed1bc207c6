# Fails when an executable imports a DLL that Windows does not ship: the programs are one
# file each, with the C and C++ run-times, libzip and zlib linked in.
#   cmake -DOBJDUMP=... -DEXE=... -P ImportsOnlySystemDlls.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed (${rc})")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no imported DLLs found in ${EXE}")
endif()
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" lower)
  # Windows' own DLLs; the run-times of GCC and MinGW and the libraries we build are lib*.dll,
  # zlib's own build is zlib1.dll.
  if(lower MATCHES "^lib" OR lower MATCHES "^zlib" OR lower MATCHES "^zip")
    message(FATAL_ERROR "${EXE} imports ${dll}, which Windows does not ship")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
