# End-to-end run of the Windows quillmere-convert.exe (under wine when cross-compiled):
# converts a small fixture tree with non-ASCII names and two folder names that differ only
# in letter case, checks the mailbox layout and bytes, then the refusals of bad input.
#   cmake -DCONVERT=<quillmere-convert.exe> [-DEMULATOR=<wine>] -DWORK=<scratch dir>
#         -P ConvertFixtureTree.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var CONVERT WORK)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# Paths as the Windows program sees them. Wine maps the host's root to drive Z:.
function(windows_path out path)
  if(EMULATOR)
    string(REPLACE "/" "\\" path "${path}")
    set(path "Z:${path}")
  else()
    file(TO_NATIVE_PATH "${path}" path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Runs quillmere-convert with the arguments; sets rc, out and err in the caller.
function(run_convert)
  execute_process(COMMAND ${EMULATOR} "${CONVERT}" ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr
                  TIMEOUT 120)
  set(rc "${result}" PARENT_SCOPE)
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

# check(<text shown on failure> <if() condition>): reports and goes on, so that one run
# shows every fault; the script fails at its end.
function(check condition_text)
  if(NOT (${ARGN}))
    message(SEND_ERROR "FAILED: ${condition_text}")
  endif()
endfunction()

# --- the fixture tree ---
file(REMOVE_RECURSE "${WORK}")
set(src "${WORK}/Quelle Ü 日本")
set(dst "${WORK}/Ziel")
set(header "From: a@example.org\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n")
file(WRITE "${src}/Inbox/one.eml" "${header}Subject: one\r\n\r\nFrom here on\r\nbody\r\n")
file(WRITE "${src}/Inbox/two.eml" "From: b@example.org\nDate: Tue, 2 Jan 2024 11:00:00 +0000\nSubject: zwei Ü\n\nLF only\n")
file(WRITE "${src}/Inbox/no-date.eml" "From: c@example.org\r\nSubject: no date\r\n\r\nx\r\n")
file(WRITE "${src}/Inbox/Ärger 日本/three.eml" "${header}Subject: three\r\n\r\n3\r\n")
file(WRITE "${src}/Archive/four.eml" "${header}Subject: four\r\n\r\n4\r\n")
file(WRITE "${src}/ARCHIVE/five.eml" "${header}Subject: five\r\n\r\n5\r\n")
file(MAKE_DIRECTORY "${dst}")
windows_path(wsrc "${src}")
windows_path(wdst "${dst}")

# --- the conversion ---
run_convert("${wsrc}" "${wdst}" --name Import)
check("conversion exits 0 (rc=${rc}, stderr: ${err})" rc EQUAL 0)
check("summary line in: ${out}" out MATCHES
      "Summary: Folders=5, Mailboxes=4, EML=6, MalformedRead=0, MalformedHeaders=1")
check("log names Windows paths: ${out}" out MATCHES "Import\\.sbd\\\\Inbox")

# Mailbox (relative to the target) and the number of messages it must hold. The root
# folder has no .eml files but children, so it gets an empty mailbox.
set(expected
    "Import=0" "Import.sbd/Inbox=3" "Import.sbd/Inbox.sbd/Ärger 日本=1")
foreach(entry IN LISTS expected)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${entry}")
  set(mailbox "${dst}/${CMAKE_MATCH_1}")
  set(count ${CMAKE_MATCH_2})
  check("mailbox ${mailbox} exists" EXISTS "${mailbox}" AND NOT IS_DIRECTORY "${mailbox}")
  check("empty ${mailbox}.msf exists" EXISTS "${mailbox}.msf")
  if(EXISTS "${mailbox}.msf")
    file(SIZE "${mailbox}.msf" msf_size)
    check("${mailbox}.msf is empty" msf_size EQUAL 0)
  endif()
  if(EXISTS "${mailbox}" AND NOT IS_DIRECTORY "${mailbox}")
    file(STRINGS "${mailbox}" separators REGEX "^From - " ENCODING UTF-8)
    list(LENGTH separators found)
    check("${mailbox} holds ${count} messages, found ${found}" found EQUAL count)
    # Text-mode output would turn every CR LF into CR CR LF.
    file(READ "${mailbox}" bytes HEX)
    check("${mailbox} has no CR CR" NOT bytes MATCHES "^(..)*0d0d")
  endif()
endforeach()
# Bytes compared as hexadecimal text: file(READ) without HEX drops the CR of CR LF.
function(check_holds file text)
  file(READ "${file}" bytes HEX)
  string(HEX "${text}" wanted)
  string(FIND "${bytes}" "${wanted}" at)
  check("${file} holds '${text}'" NOT at EQUAL -1)
endfunction()
check_holds("${dst}/Import.sbd/Inbox" "\r\n>From here on\r\n") # escaped "From " line
check_holds("${dst}/Import.sbd/Inbox" "\r\nLF only\r\n")       # LF file, CR LF out

# "Archive" and "ARCHIVE" are one name on Windows: the later in name order gets " (2)";
# equal but for letter case, the names' own code units decide ("R" before "r").
file(GLOB archives RELATIVE "${dst}/Import.sbd" "${dst}/Import.sbd/*")
list(FILTER archives INCLUDE REGEX "^[Aa][Rr][Cc][Hh][Ii][Vv][Ee]")
list(SORT archives)
string(JOIN "|" archives ${archives})
check("case-insensitive siblings kept apart, in name order: ${archives}"
      archives STREQUAL "ARCHIVE|ARCHIVE.msf|Archive (2)|Archive (2).msf")

# --- refusals: arguments, exit code, message on standard error ---
# Exit code 2: the target and name are refused before the run; 1: the run fails. The name
# is validated before it is joined to the target, so a '|' in it gets the name rule's
# message; in the target it is the path layer's.
# what ~ source ~ target ~ name ~ exit code ~ start of the message
set(cases
    "missing source~${wsrc}-nope~${wdst}~Import~1~Source directory does not exist: "
    "drive without a device~${wsrc}~Q:\\Mail~Import~1~The drive cannot be found"
    "bar in the target~${wsrc}~${wdst}\\out|x~Import~2~Invalid characters in path"
    "bar in the name~${wsrc}~${wdst}~a|b~2~Root Folder name is invalid: Character \"|\" is not allowed."
    "star in the name~${wsrc}~${wdst}~a*b~2~Root Folder name is invalid: Character \"*\" is not allowed.")
foreach(case IN LISTS cases)
  string(REPLACE "~" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 case_src)
  list(GET fields 2 case_dst)
  list(GET fields 3 name)
  list(GET fields 4 want_rc)
  list(GET fields 5 want_err)
  run_convert("${case_src}" "${case_dst}" --name "${name}")
  check("${what}: exit ${want_rc}, got ${rc}" rc EQUAL want_rc)
  string(FIND "${err}" "${want_err}" at)
  check("${what}: stderr has '${want_err}', got: ${err}" NOT at EQUAL -1)
endforeach()
