# The layers keep to their places: no Qt below app/ (core/, files/ and the platform services),
# the window layer (platform/window_backend/) reaches up into neither ui/ nor app/, the app library
# knows the self-test only through its factory (main() hands it over), the self-test lives in selftest/, and no library holds a
# placeholder source.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(_faults "")

function(_forbid folder pattern what)
  file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(_file IN LISTS _files)
    if(_file MATCHES "^platform/window_backend/" AND NOT folder STREQUAL "platform/window_backend")
      continue()
    endif()
    # The program's main() is no part of the app library: it puts the pieces together.
    if(_file STREQUAL "app/main.cpp")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${_file}" _hits REGEX "${pattern}")
    foreach(_hit IN LISTS _hits)
      string(APPEND _faults "${_file}: ${what}: ${_hit}\n")
    endforeach()
  endforeach()
  set(_faults "${_faults}" PARENT_SCOPE)
endfunction()

foreach(_folder core files platform)
  _forbid(${_folder} "^#include <Q" "Qt below app/")
  _forbid(${_folder} "^#include \"(app|ui|selftest)/" "reaches up")
endforeach()
_forbid(platform/window_backend "^#include \"(app|ui|selftest)/" "the window layer reaches up")
_forbid(app "^#include \"selftest/" "app/ includes the self-test")

file(GLOB_RECURSE _placeholders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/core/*placeholder*"
     "${SOURCE_DIR}/files/*placeholder*" "${SOURCE_DIR}/platform/*placeholder*" "${SOURCE_DIR}/app/*placeholder*")
foreach(_file IN LISTS _placeholders)
  string(APPEND _faults "${_file}: a placeholder source\n")
endforeach()
file(GLOB _app_self_test "${SOURCE_DIR}/app/self_test.*")
if(_app_self_test)
  string(APPEND _faults "the self-test is in app/, not in selftest/: ${_app_self_test}\n")
endif()
if(NOT EXISTS "${SOURCE_DIR}/selftest/self_test.cpp")
  string(APPEND _faults "selftest/ holds no self-test\n")
endif()

if(_faults)
  message(FATAL_ERROR "layering faults:\n${_faults}")
endif()
