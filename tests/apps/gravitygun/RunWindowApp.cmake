# Runs the window app once and checks how it ended: its exit code, patterns its output (stdout
# and stderr together) must hold, a pattern it must hold exactly once and patterns it must not
# hold. Lists are separated by "|" so that they pass through -D untouched.
#
#   cmake -DCOMMAND="scripts/with-xvfb|540x960x24|...|gravitygun|--frames|5" -DEXIT=1 [-DMATCH="re|re"] [-DONCE=re]
#         [-DABSENT="re|re"]
#         [-DASSETS=dir -DWORK=dir -DCUT_SCENE=Name] [-DFRESH=file] -P RunWindowApp.cmake
#
# CUT_SCENE copies ASSETS to WORK and cuts that scene's file in half, as a write that stopped part
# way would leave it; the command then names WORK as its assets. FRESH is removed before the run
# (a preferences file that must start empty).

string(REPLACE "|" ";" command "${COMMAND}")
string(REPLACE "|" ";" patterns "${MATCH}")
string(REPLACE "|" ";" absent "${ABSENT}")

if(CUT_SCENE)
    file(REMOVE_RECURSE "${WORK}")
    file(COPY "${ASSETS}/" DESTINATION "${WORK}")
    set(scene "${WORK}/scenes/${CUT_SCENE}.json")
    file(READ "${scene}" text)
    string(LENGTH "${text}" length)
    math(EXPR half "${length} / 2")
    string(SUBSTRING "${text}" 0 ${half} text)
    file(WRITE "${scene}" "${text}")
endif()
if(FRESH)
    file(REMOVE "${FRESH}" "${FRESH}-wal" "${FRESH}-shm")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(faults "")
if(NOT "${code}" STREQUAL "${EXIT}")
    string(APPEND faults "exited with ${code}, not ${EXIT}\n")
endif()
foreach(pattern IN LISTS patterns)
    if(NOT output MATCHES "${pattern}")
        string(APPEND faults "no line matches '${pattern}'\n")
    endif()
endforeach()
foreach(pattern IN LISTS absent)
    if(output MATCHES "${pattern}")
        string(APPEND faults "a line matches '${pattern}'\n")
    endif()
endforeach()
if(ONCE)
    string(REGEX MATCHALL "${ONCE}" found "${output}")
    list(LENGTH found times)
    if(NOT times EQUAL 1)
        string(APPEND faults "'${ONCE}' is said ${times} times, not once\n")
    endif()
endif()
if(faults)
    message(FATAL_ERROR "${faults}--- output ---\n${output}")
endif()
message(STATUS "${output}")
