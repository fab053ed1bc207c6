# Run by CPack's External generator in the Windows build (cmake/QuillmerePackaging.cmake):
# makes the NSIS installer from the staged install tree. The installer's file list and the
# uninstaller's list of what to remove are both written here from that one tree, so the
# uninstaller removes exactly the files the installer put there.

find_program(QUILLMERE_MAKENSIS makensis)
if(NOT QUILLMERE_MAKENSIS)
  message(FATAL_ERROR "makensis not found (Debian package nsis)")
endif()

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/nsis")
file(MAKE_DIRECTORY "${work}")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
list(SORT files)
if(NOT "quillmere-convert.exe" IN_LIST files)
  message(FATAL_ERROR "no quillmere-convert.exe in the staged tree ${stage}")
endif()

set(install_list "")
set(uninstall_list "")
set(folders "")
set(size 0)
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" native "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  if(folder)
    string(REPLACE "/" "\\" native_folder "${folder}")
    string(APPEND install_list "SetOutPath \"$INSTDIR\\${native_folder}\"\n")
    list(APPEND folders "${folder}")
  else()
    string(APPEND install_list "SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND install_list "File \"${stage}/${file}\"\n")
  string(APPEND uninstall_list "Delete \"$INSTDIR\\${native}\"\n")
  file(SIZE "${stage}/${file}" bytes)
  math(EXPR size "${size} + (${bytes} + 1023) / 1024")
endforeach()
string(APPEND install_list "SetOutPath \"$INSTDIR\"\n")
# Folders, deepest first; RMDir without /r leaves a folder that holds anything else.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" native_folder "${folder}")
  string(APPEND uninstall_list "RMDir \"$INSTDIR\\${native_folder}\"\n")
endforeach()
file(WRITE "${work}/install-files.nsh" "${install_list}")
file(WRITE "${work}/uninstall-files.nsh" "${uninstall_list}")

# The program the shortcut starts: the window program when there is one.
if("quillmere.exe" IN_LIST files)
  set(window_define -DWINDOW_PROGRAM)
else()
  set(window_define "")
endif()

set(output "${work}/${CPACK_QUILLMERE_INSTALLER_NAME}")
execute_process(
  COMMAND "${QUILLMERE_MAKENSIS}" -V2 -NOCD
          "-DVERSION=${CPACK_PACKAGE_VERSION}"
          "-DFILE_VERSION=${CPACK_QUILLMERE_FILE_VERSION}"
          "-DPUBLISHER=${CPACK_PACKAGE_VENDOR}"
          "-DSTAGE=${stage}"
          "-DFILE_LISTS=${work}"
          "-DINSTALLED_SIZE_KB=${size}"
          "-DICON=${CPACK_QUILLMERE_ICON}"
          "-DOUTFILE=${output}"
          ${window_define}
          "${CPACK_QUILLMERE_NSIS_SCRIPT}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed (${failed})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${output}")
