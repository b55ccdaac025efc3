# Included by CMakeLists.txt when GG_FUZZ is on. Each fuzzer names the folders of the tree whose
# JSON files seed it, or single files (fuzz/CollectSeeds.cmake); the seeds are copied into build/<preset>/fuzz/seeds/<name> on every build,
# with the regression cases of tests/reliability/fuzz/<name>, so a fixed finding stays covered.
set(FUZZ_SEEDS_scene assets/scenes assets/templates assets/data assets/materials tests/fixtures)
set(FUZZ_SEEDS_anim assets/anim tests/fixtures/anim)
set(FUZZ_SEEDS_scenario tests/scenarios assets/demo assets/scenario bench/sim)
set(FUZZ_SEEDS_localization assets/Localization.csv tests/game/ui/localization/CsvLineSplitterTest.cpp)
set(FUZZ_SEEDS_receiver tests/game/publishing/ReceiverTest.cpp tests/game/publishing/FirstInTest.cpp)

# clang 14 cannot put coverage hooks into coroutines ("Cannot represent a difference across
# sections"): the files that hold one are built without them. They hold behaviours, not loaders.
foreach(source ${ENGINE_SOURCES} ${GAME_SOURCES} ${SIM_SOURCES})
    file(READ ${source} text)
    if(text MATCHES "co_await|co_return|co_yield")
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS
                                    -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/no-coverage.txt)
    endif()
endforeach()

file(GLOB FUZZ_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/support/*.cpp)
add_library(fuzz_support STATIC ${FUZZ_SUPPORT_SOURCES})
target_link_libraries(fuzz_support PUBLIC simulator)
target_compile_definitions(fuzz_support PRIVATE GG_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

add_custom_target(fuzzers)
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(source ${FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE fuzz_support)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)

    set(seeds ${CMAKE_BINARY_DIR}/fuzz/seeds/${name})
    list(TRANSFORM FUZZ_SEEDS_${name} PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE folders)
    list(APPEND folders ${CMAKE_SOURCE_DIR}/tests/reliability/fuzz/${name})
    string(JOIN "|" folders ${folders})
    add_custom_target(fuzz_seeds_${name}
                      COMMAND ${CMAKE_COMMAND} "-DFOLDERS=${folders}" -DOUT=${seeds}
                              -P ${CMAKE_SOURCE_DIR}/fuzz/CollectSeeds.cmake
                      COMMENT "Seeds of fuzz_${name}" VERBATIM)
    add_dependencies(fuzzers fuzz_${name} fuzz_seeds_${name})

    # A short run under CTest (fuzz/RunFuzzer.cmake); eight seconds each keeps all of them within a minute.
    add_test(NAME fuzz.${name}
             COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:fuzz_${name}> -DSECONDS=8
                     -DWORK=${CMAKE_BINARY_DIR}/fuzz/ci/${name} -DSEEDS=${seeds}
                     -DDICT=${CMAKE_SOURCE_DIR}/fuzz/${name}.dict -P ${CMAKE_SOURCE_DIR}/fuzz/RunFuzzer.cmake
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endforeach()
