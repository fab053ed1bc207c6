# Windows executables carry a version resource (FileVersion = the project version, one
# translation entry 0x0409/0x04E4) and the application manifest of resources/quillmere.manifest.
#   quillmere_add_windows_resources(<target> "<file description>")
# Does nothing on other platforms.
if(WIN32)
  enable_language(RC)
endif()

set(QUILLMERE_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../resources/quillmere.rc.in)
set(QUILLMERE_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/../resources/quillmere.manifest)

function(quillmere_add_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  get_filename_component(manifest "${QUILLMERE_MANIFEST}" ABSOLUTE)
  if(MSVC)
    # The MSVC linker merges .manifest sources into the manifest it embeds itself; a
    # second manifest resource would clash with it.
    set(QUILLMERE_RC_MANIFEST "")
    target_sources(${target} PRIVATE ${manifest})
  else()
    # 1 = the manifest the loader reads for a process, 24 = RT_MANIFEST.
    set(QUILLMERE_RC_MANIFEST "1 24 \"${manifest}\"")
  endif()
  set(QUILLMERE_RC_NAME ${target})
  set(QUILLMERE_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${QUILLMERE_RC_TEMPLATE} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads the manifest while compiling the .rc: rebuild it when the manifest changes.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
endfunction()
