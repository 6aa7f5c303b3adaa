# Settings of the build: the key downloads are checked against, server base addresses (each
# overridable per machine in machine.ini, section [servers]) and the version of each program.

# The minisign public key (the base64 line of a .pub file) that every download must be
# signed with. The default is the test key, whose secret half lies in tests/keys: anyone can
# sign for such a test build, so it transfers only to this machine (loopback addresses).
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/keys/test.pub quelvo_test_pubkey REGEX "^RW")
set(QUELVO_MINISIGN_PUBKEY "${quelvo_test_pubkey}" CACHE STRING "minisign public key downloads are checked against")
string(STRIP "${QUELVO_MINISIGN_PUBKEY}" quelvo_pubkey)
if(quelvo_pubkey STREQUAL quelvo_test_pubkey)
  set(QUELVO_TEST_BUILD ON)
  message(STATUS "Downloads are checked against the TEST key tests/keys/test.pub, whose secret half is "
                 "public in tests/keys: this test build transfers only to loopback addresses. For a "
                 "release, pass -DQUELVO_MINISIGN_PUBKEY=<second line of your minisign .pub file>.")
else()
  set(QUELVO_TEST_BUILD OFF)
  message(STATUS "Downloads are checked against the minisign key ${QUELVO_MINISIGN_PUBKEY}")
endif()

# Server base addresses. A release build's defaults are the maker's hosts; a test build's
# download, rescue-tool and product servers are loopback ones where nothing listens (the
# discard port), which tests and users point elsewhere on loopback through machine.ini.
# quelvo_server(<NAME> <doc> <release default> [<test default>]): a value the build chose
# follows the key when it changes, and so does the former default of a build folder made
# before the choice followed the key; a value the maker gave stays.
function(quelvo_server name doc release)
  set(var QUELVO_SERVER_${name})
  set(default "${release}")
  if(QUELVO_TEST_BUILD AND ARGC GREATER 3)
    set(default "${ARGV3}")
  endif()
  if(NOT DEFINED CACHE{${var}} OR
     (DEFINED CACHE{QUELVO_DEFAULT_${var}} AND "$CACHE{${var}}" STREQUAL "$CACHE{QUELVO_DEFAULT_${var}}") OR
     (NOT DEFINED CACHE{QUELVO_DEFAULT_${var}} AND "$CACHE{${var}}" STREQUAL "${release}" AND
      EXISTS ${CMAKE_BINARY_DIR}/CMakeCache.txt))
    set(${var} "${default}" CACHE STRING "${doc}" FORCE)
    set(QUELVO_DEFAULT_${var} "${default}" CACHE INTERNAL "the default ${var} was set to")
  endif()
endfunction()
quelvo_server(DOWNLOAD "Download server" "ftp://ftp.quelvo.ch" "ftp://127.0.0.1:9/download")
quelvo_server(RESCUE "Rescue-tool server" "ftp://ftp.quelvo.ch" "ftp://127.0.0.1:9/rescue")
quelvo_server(PRODUCT "Product file server" "ftp://ftp.quelvo.ch" "ftp://127.0.0.1:9/product")
# Pages opened in the user's browser and host names shown in texts: no transfer.
quelvo_server(HELP "Help site" "http://www.quelvo.ch")
quelvo_server(MAKER "Maker's site" "http://www.quelvo.ch")
quelvo_server(SYMANTEC "Symantec pages" "http://www.symantec.com")
quelvo_server(LAVASOFT "Lavasoft pages" "http://www.lavasoft.com")
quelvo_server(SPYBOT "Spybot pages" "http://www.safer-networking.org")
quelvo_server(OFFICE "Office update pages" "http://office.microsoft.com")

# A test build with servers beyond this machine is what anyone could serve and sign for.
# The same rule as the programs', for the forms a maker writes: 127.x.x.x, [::1], localhost.
if(QUELVO_TEST_BUILD)
  set(quelvo_octet "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])")
  set(quelvo_loopback_host "(127\\.${quelvo_octet}\\.${quelvo_octet}\\.${quelvo_octet}|\\[::1\\]|[Ll][Oo][Cc][Aa][Ll][Hh][Oo][Ss][Tt])")
  foreach(name DOWNLOAD RESCUE PRODUCT)
    if(NOT QUELVO_SERVER_${name} MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://([A-Za-z0-9._~:-]*@)?${quelvo_loopback_host}(:[0-9]*)?(/.*)?$")
      message(FATAL_ERROR
        "QUELVO_SERVER_${name}=${QUELVO_SERVER_${name}} is not on this machine, and the build trusts the "
        "public test key tests/keys/test.pub: anyone could serve and sign its downloads. For a release, "
        "pass your own key, -DQUELVO_MINISIGN_PUBKEY=<second line of your minisign .pub file>; for a "
        "test build, pass a loopback server (-DQUELVO_SERVER_${name}=ftp://127.0.0.1:2121) or drop the "
        "setting (-UQUELVO_SERVER_${name}).")
    endif()
  endforeach()
endif()

set(QUELVO_VERSION_TAVELO "4.0.12" CACHE STRING "tavelo version major.minor.revision")
set(QUELVO_VERSION_CLEAN "3.1.5" CACHE STRING "clean version major.minor.revision")
set(QUELVO_VERSION_REVAMPO "2.0.3" CACHE STRING "revampo version major.minor.revision")

# Extension of the development marker: a file named after the program with this
# extension, beside the executable, makes the self-update check publish instead.
set(QUELVO_DEV_MARKER_EXT ".vbp" CACHE STRING "Development marker extension")

# quelvo_program_version(<target> <major.minor.revision>) gives a program its version.
function(quelvo_program_version target version)
  string(REPLACE "." ";" parts "${version}")
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 revision)
  target_compile_definitions(${target} PRIVATE
    QUELVO_VERSION_MAJOR=${major} QUELVO_VERSION_MINOR=${minor} QUELVO_VERSION_REVISION=${revision})
endfunction()
