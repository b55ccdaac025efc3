# One short fuzzing run under CTest: a fresh corpus folder (so that the run's time goes to
# mutations, not to reloading what earlier runs kept), the seeds, the dictionary. Fails on a crash,
# a sanitizer finding, a leak or an input slower than a second; the input is kept in WORK.
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=1 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${WORK}/ -dict=${DICT} ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} stopped with ${result}; the input is in ${WORK}/")
endif()
