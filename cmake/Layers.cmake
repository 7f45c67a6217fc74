# SPDX-License-Identifier: GPL-3.0-or-later
# Each library sees only its own headers' folder and those of the libraries
# it links. A library's headers are reached as "folder/name.h" through a
# folder of the build tree that holds a link to that one source folder, so
# an include that points up the layers does not compile.
function(lockwren_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  lockwren_strict_warnings(${target})
endfunction()

# Production code is held to stricter warnings than the tests; with
# LOCKWREN_WERROR they fail the build.
function(lockwren_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion -Wshadow)
  if(LOCKWREN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
