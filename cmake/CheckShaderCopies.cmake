# Fails when game/Shaders/ does not hold shaders/*.glsl as they are: the game
# loads the copies, which `make content` makes.
file(GLOB sources ${SOURCE_DIR}/shaders/*.glsl)
foreach(src ${sources})
  get_filename_component(name ${src} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${src} ${SOURCE_DIR}/game/Shaders/${name}
    RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs)
    message(FATAL_ERROR "game/Shaders/${name} is not a copy of shaders/${name}: run `make content`")
  endif()
endforeach()
file(TOUCH ${STAMP})
