# Strict warnings for the project's own targets (not for system headers).
function(korva_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
