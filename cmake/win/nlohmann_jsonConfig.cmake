# nlohmann_json for the cross build: the host's header-only library, seen through a folder
# that holds nothing else, so that the host's C library headers stay off the include path.
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(quelvo_nlohmann_root nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT quelvo_nlohmann_root)
    set(nlohmann_json_FOUND FALSE)
    return()
  endif()
  set(quelvo_nlohmann_dir ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${quelvo_nlohmann_dir})
  if(NOT EXISTS ${quelvo_nlohmann_dir}/nlohmann)
    file(CREATE_LINK ${quelvo_nlohmann_root}/nlohmann ${quelvo_nlohmann_dir}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${quelvo_nlohmann_dir})
endif()
set(nlohmann_json_FOUND TRUE)
