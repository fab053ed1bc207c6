# The documents of share/doc/quillmere in the forms Debian asks for, made at configure time
# from the project's own LICENSE and CHANGELOG.md, so that the packages cannot disagree with
# them:
#   quillmere_debian_copyright(<LICENSE> <output>)  machine-readable copyright file
#   quillmere_debian_changelog(<CHANGELOG.md> <output>)  Debian changelog, one entry a version
#   quillmere_gzip(<input> <output>)  gzip -9n

set(QUILLMERE_PACKAGE_CONTACT "The Quillmere developers <quillmere@users.invalid>" CACHE STRING
    "Maintainer of the packages: name and mail address")

find_program(QUILLMERE_GZIP gzip REQUIRED)

function(quillmere_gzip input output)
  execute_process(COMMAND ${QUILLMERE_GZIP} -9 -n -c INPUT_FILE ${input} OUTPUT_FILE ${output}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${input}")
  endif()
endfunction()

# "The software is provided ..." etc.: the license text after the copyright line, in the
# copyright file's field syntax (each line indented by one space, empty lines as " .").
function(quillmere_debian_copyright license output)
  file(READ ${license} text)
  string(FIND "${text}" "Permission is hereby granted" start)
  if(start LESS 0)
    message(FATAL_ERROR "${license} is not the MIT license text this function expects")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  file(WRITE ${output}
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: Quillmere\n"
       "Upstream-Contact: ${QUILLMERE_PACKAGE_CONTACT}\n"
       "Source: ${QUILLMERE_HOMEPAGE}\n"
       "\n"
       "Files: *\n"
       "Copyright: 2026 The Quillmere developers\n"
       "License: Expat\n"
       " ${text}\n")
endfunction()

# Day of the week of a date, 0 = Sunday (Sakamoto's method).
function(quillmere_weekday year month day result)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(${result} ${weekday} PARENT_SCOPE)
endfunction()

# One Debian changelog entry for every "## <version> - <yyyy-mm-dd>" section of CHANGELOG.md:
# its list items become the entry's items ("- " turns into "* "), its other text lines stay
# as they are, indented by two spaces.
function(quillmere_debian_changelog changelog output)
  file(READ ${changelog} text)
  # Lines go through a CMake list: keep semicolons and square brackets (which would join
  # list items) out of its way.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(result "")
  set(entry_end "")
  set(in_entry FALSE)
  set(pending_blank FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9.]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
      set(version ${CMAKE_MATCH_1})
      math(EXPR year "${CMAKE_MATCH_2}")
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
      quillmere_weekday(${year} ${month} ${day} weekday)
      list(GET days ${weekday} day_name)
      math(EXPR month_index "${month} - 1")
      list(GET months ${month_index} month_name)
      string(APPEND result "${entry_end}quillmere (${version}) stable; urgency=medium\n\n")
      set(entry_end "\n -- ${QUILLMERE_PACKAGE_CONTACT}  ${day_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
      set(in_entry TRUE)
      set(pending_blank FALSE)
    elseif(line MATCHES "^#")
      set(in_entry FALSE)
    elseif(in_entry)
      if(line STREQUAL "")
        set(pending_blank TRUE)
      else()
        if(pending_blank AND NOT result MATCHES "\n\n$")
          string(APPEND result "\n")
        endif()
        set(pending_blank FALSE)
        if(line MATCHES "^- (.*)$")
          string(APPEND result "  * ${CMAKE_MATCH_1}\n")
        else()
          string(APPEND result "  ${line}\n")
        endif()
      endif()
    endif()
  endforeach()
  string(APPEND result "${entry_end}")
  string(REPLACE "<semicolon>" ";" result "${result}")
  string(REPLACE "<open>" "[" result "${result}")
  string(REPLACE "<close>" "]" result "${result}")
  string(REGEX REPLACE "\n+$" "\n" result "${result}")
  file(WRITE ${output} "${result}")
endfunction()
