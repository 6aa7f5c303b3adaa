# Settings of the build: server base addresses (each overridable per machine in
# machine.ini, section [servers]) and the version of each program.
set(QUELVO_SERVER_DOWNLOAD "ftp://ftp.quelvo.ch" CACHE STRING "Download server")
set(QUELVO_SERVER_RESCUE "ftp://ftp.quelvo.ch" CACHE STRING "Rescue-tool server")
set(QUELVO_SERVER_PRODUCT "ftp://ftp.quelvo.ch" CACHE STRING "Product file server")
set(QUELVO_SERVER_HELP "http://www.quelvo.ch" CACHE STRING "Help site")
set(QUELVO_SERVER_MAKER "http://www.quelvo.ch" CACHE STRING "Maker's site")
set(QUELVO_SERVER_SYMANTEC "http://www.symantec.com" CACHE STRING "Symantec pages")
set(QUELVO_SERVER_LAVASOFT "http://www.lavasoft.com" CACHE STRING "Lavasoft pages")
set(QUELVO_SERVER_SPYBOT "http://www.safer-networking.org" CACHE STRING "Spybot pages")
set(QUELVO_SERVER_OFFICE "http://office.microsoft.com" CACHE STRING "Office update pages")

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

# The minisign public key (the base64 line of a .pub file) that every download must be
# signed with. The default is the test key, whose secret half lies in tests/keys.
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/keys/test.pub quelvo_test_pubkey REGEX "^RW")
set(QUELVO_MINISIGN_PUBKEY "${quelvo_test_pubkey}" CACHE STRING "minisign public key downloads are checked against")
if(QUELVO_MINISIGN_PUBKEY STREQUAL quelvo_test_pubkey)
  message(STATUS "Downloads are checked against the TEST key tests/keys/test.pub, whose secret half is "
                 "public in tests/keys: anyone can sign for this build. For a release, pass "
                 "-DQUELVO_MINISIGN_PUBKEY=<second line of your minisign .pub file>.")
else()
  message(STATUS "Downloads are checked against the minisign key ${QUELVO_MINISIGN_PUBKEY}")
endif()
