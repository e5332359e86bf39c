# Runs one console playtest and compares its standard output and exit status with what the
# script's .expected file and its header say.
#   # exit N          the exit status it must end with (default 0)
#   # args ...        more command-line arguments (--dt 0.02, --seed 7)
#   # stdin           the script is fed on standard input (--script -)
get_filename_component(name ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} header REGEX "^# (exit|args|stdin)")
set(want_status 0)
set(extra)
set(use_stdin OFF)
foreach(line ${header})
  if(line MATCHES "^# exit ([0-9]+)")
    set(want_status ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# args (.*)")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND extra ${more})
  elseif(line MATCHES "^# stdin")
    set(use_stdin ON)
  endif()
endforeach()

# A fresh data folder: an empty settings store and event log.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
if(use_stdin)
  execute_process(COMMAND ${PROGRAM} --headless --script - --content ${CONTENT} --data-dir ${DATA} ${extra}
    INPUT_FILE ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPT} --content ${CONTENT} --data-dir ${DATA} ${extra}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
endif()

file(READ ${name}.expected want)
if(NOT out STREQUAL want OR NOT status STREQUAL want_status)
  message(FATAL_ERROR "${SCRIPT}: exit status ${status} (wanted ${want_status})\n"
    "--- output ---\n${out}--- wanted ---\n${want}--- standard error ---\n${err}")
endif()
