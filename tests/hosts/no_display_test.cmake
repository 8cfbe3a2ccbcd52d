# Starts the game with no display and no video driver named. SDL then falls back to a driver that shows no
# window; the game must refuse it with one line and a non-zero exit instead of running unseen.
# Run as: cmake -DGAME=<gleamplate> -DDATA_DIR=<dir> -P no_display_test.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
    SDL_AUDIODRIVER=dummy "${GAME}" --data-dir "${DATA_DIR}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  # Running on, unseen, is the fault; the refusal comes at once.
  TIMEOUT 60)
message(STATUS "exit: ${code}\nstdout: ${out}\nstderr: ${err}")
if(NOT code MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "the game did not stop with a non-zero exit code")
endif()
if(NOT err MATCHES "gleamplate: no usable display \\(SDL fell back to its '[a-z]+' video driver[^\n]*SDL_VIDEODRIVER=")
  message(FATAL_ERROR "the game did not say that it found no display")
endif()
