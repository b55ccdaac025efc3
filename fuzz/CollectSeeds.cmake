# Copies every JSON file (and kept finding, *.seed) under FOLDERS ("|"-separated) into OUT, flat,
# named by the folder's number and the file's place in it, so two files of one name do not
# collide. Run at build time by the fuzz targets.
string(REPLACE "|" ";" folders "${FOLDERS}")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(index 0)
foreach(folder ${folders})
    math(EXPR index "${index} + 1")
    if(NOT IS_DIRECTORY ${folder})
        continue()
    endif()
    file(GLOB_RECURSE files ${folder}/*.json ${folder}/*.seed)
    foreach(file ${files})
        file(RELATIVE_PATH name ${folder} ${file})
        string(REPLACE "/" "_" name "${index}_${name}")
        configure_file(${file} ${OUT}/${name} COPYONLY)
    endforeach()
endforeach()
