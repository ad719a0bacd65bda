# Fails when a file of the engine includes a layer above its own.
#   cmake -DSOURCE_DIR=<tree> -P tools/check_layers.cmake
# The engine's layers, lowest first: platform, engine, physics, render. A file
# includes its own layer and those below; no engine file includes the game
# (flow, gameplay, ai, menus, app, tools).
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake")
endif()

set(layers platform engine physics render)
set(game_folders flow gameplay ai menus app tools tests)

# The engine's composition root builds the renderer and the physics and
# render services, so it alone sees every layer.
set(composition_root engine/Engine.cpp engine/EngineServices.cpp)

set(failures)
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(src IN LISTS sources)
    if(src IN_LIST composition_root)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" folder "${header}")
      list(FIND layers ${folder} included_rank)
      if(NOT folder IN_LIST game_folders AND included_rank LESS_EQUAL rank)
        continue()  # its own layer, one below, or a library outside the tree
      endif()
      list(APPEND failures "${src} -> ${header}")
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes above their layer (platform <- engine <- physics <- render, no game):\n  ${text}")
endif()
message(STATUS "Engine layers: every include goes downwards")
