# Scripted and screenshot runs of the window app leave the player's save alone unless --prefs names
# a file, which they then write. The player's data folder is WORK/data (XDG_DATA_HOME, HOME beside
# it); a plain run makes the save there first.
#
#   cmake -DXVFB="scripts/with-xvfb|540x960x24" -DAPP=gravitygun -DSIM=gravitygun-sim -DSOURCE=dir -DWORK=dir
#         -P ScriptedRunSave.cmake

string(REPLACE "|" ";" xvfb "${XVFB}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{GG_AUDIO} "null")
set(save "${WORK}/data/GravityGun/prefs.sqlite")
set(coins "${SOURCE}/tests/fixtures/window/coins.scenario.json")

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT code EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} exited with ${code}\n--- output ---\n${output}")
    endif()
endfunction()

run(${xvfb} ${APP} --assets ${SOURCE}/assets --frames 2)
if(NOT EXISTS "${save}")
    message(FATAL_ERROR "a plain run made no save at ${save}")
endif()
file(SHA256 "${save}" before)

run(${xvfb} ${APP} --assets ${SOURCE}/assets --scenario ${coins} --frames 6)
run(${xvfb} ${APP} --assets ${SOURCE}/assets --scenario ${coins} --screenshot-at 5 --out ${WORK}/shot.png)
run(${xvfb} ${APP} --assets ${SOURCE}/assets --scene Demo --screenshot-at 2 --out ${WORK}/demo.png)
file(SHA256 "${save}" after)
file(GLOB journals "${save}-*")
if(NOT before STREQUAL after OR journals)
    message(FATAL_ERROR "a scripted or screenshot run without --prefs changed the save at ${save}")
endif()

# With --prefs the coins are kept in that file; the simulator reads them back.
run(${xvfb} ${APP} --assets ${SOURCE}/assets --scenario ${coins} --frames 6 --prefs ${WORK}/given.sqlite)
run(${SIM} --assets ${SOURCE}/assets --prefs ${WORK}/given.sqlite
    --scenario ${SOURCE}/tests/fixtures/window/saved_coins.scenario.json)
file(SHA256 "${save}" after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "a run with --prefs changed the save at ${save}")
endif()
