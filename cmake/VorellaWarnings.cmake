# One place for warnings and sanitizers; every Vorella target calls vorella_target_options.
add_library(vorella_options INTERFACE)
target_compile_options(vorella_options INTERFACE -Wall -Wextra -Wpedantic)
if(VORELLA_WERROR)
  target_compile_options(vorella_options INTERFACE -Werror)
endif()
# GCC 12 optimizing (Release, RelWithDebInfo, MinSizeRel) inlines the standard
# library's std::vector::insert and std::string code and then warns about sizes
# that no call can reach: stringop-overflow, stringop-overread, restrict and
# array-bounds inside <bits/stl_algobase.h> and <bits/char_traits.h>, at
# MidiFile.cpp, DrumPatternSearch.cpp, SongHistory.cpp and others. They are
# false positives of that compiler's optimizer, so only these four are turned
# off, only for GCC 12 and only in the optimized builds; the Debug build (and
# every other compiler) keeps them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vorella_options INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-restrict;-Wno-array-bounds>")
endif()
if(VORELLA_FUZZ)
  # Every library is built for coverage; the fuzzers link the fuzzing engine.
  target_compile_options(vorella_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  target_link_options(vorella_options INTERFACE -fsanitize=address,undefined)
elseif(VORELLA_SANITIZE)
  target_compile_options(vorella_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vorella_options INTERFACE -fsanitize=address,undefined)
endif()

function(vorella_target_options target)
  target_link_libraries(${target} PRIVATE vorella_options)
endfunction()
