# Precompiled headers. Most of the compile time of a translation unit here is the parsing of the
# same heavy headers (the standard library, Qt, GoogleTest, nlohmann/json, cpp-httplib): each
# group below parses them once into a precompiled header carried by a small library of its own,
# and every target of the group reuses it (REUSE_FROM). A group's carrier links the same
# libraries as its targets, so that it is compiled with their definitions and options, which GCC
# requires to accept the header. Only outside headers go in: an edit of our own headers rebuilds
# no precompiled header.
#
#   korva_pch_group(NAME HEADERS <h>... [LIBRARIES lib...])   defines the group's carrier
#   korva_use_pch(TARGET GROUP)                                 a target reuses the group's header
#
# -DKORVA_PCH=OFF builds without them (every file then has to include what it uses, as it must
# anyway: the fuzz targets compile some of the same sources without them).
option(KORVA_PCH "Precompiled headers for the heavy outside headers" ON)

# The standard headers most files include.
set(KORVA_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <cctype> <charconv> <chrono> <cmath> <cstddef> <cstdint>
    <cstdio> <cstdlib> <cstring> <ctime> <exception> <filesystem> <fstream> <functional>
    <iterator> <limits> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string>
    <string_view> <thread> <unordered_map> <utility> <vector>)

function(korva_pch_group name)
    if(NOT KORVA_PCH)
        return()
    endif()
    cmake_parse_arguments(P "" "" "HEADERS;LIBRARIES" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/korva_pch_${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Carries the precompiled header of its group.\n")
    endif()
    add_library(korva_pch_${name} STATIC ${source})
    target_link_libraries(korva_pch_${name} PUBLIC ${P_LIBRARIES})
    target_precompile_headers(korva_pch_${name} PRIVATE ${P_HEADERS})
    korva_pch_options(korva_pch_${name})
endfunction()

# A header that the compiler refuses (built with other definitions or options than a target of
# its group) is a warning, not a failure: the build goes on, only slower. ccache caches a
# compilation that uses the header when the header's use shows in the preprocessed text.
#
# GCC 12 does not see, through a precompiled header, that the warnings its optimiser gives in the
# standard library's inlined code (the known false positives of std::string's operator+, array
# bounds and string operations) come from a system header, and gives them where the text would
# not: those stay warnings, not errors, in the targets that use one (every other warning stays an
# error; -DKORVA_PCH=OFF gives them all as errors again).
function(korva_pch_options target)
    target_compile_options(${target} PRIVATE -Winvalid-pch -Wno-error=invalid-pch)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE
            -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread
            -Wno-error=restrict -Wno-error=maybe-uninitialized)
    endif()
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
endfunction()

function(korva_use_pch target group)
    if(NOT KORVA_PCH)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM korva_pch_${group})
    korva_pch_options(${target})
endfunction()
