# One place for warnings and sanitizers; every Vorella target calls vorella_target_options.
add_library(vorella_options INTERFACE)
target_compile_options(vorella_options INTERFACE -Wall -Wextra -Wpedantic)
if(VORELLA_WERROR)
  target_compile_options(vorella_options INTERFACE -Werror)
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
