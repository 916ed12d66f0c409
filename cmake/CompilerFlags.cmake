# The source encoding for every target, and the instrumentation of the
# sanitizer and fuzzer builds (KOLVEN_SANITIZE, KOLVEN_FUZZ). Warnings are
# the presets' business (CMakePresets.json), so that a build configured by
# hand or packaged by a distribution keeps its own.

if(MSVC)
  # MSVC reads a source without a byte order mark in the local code page,
  # which would garble the Japanese literals.
  add_compile_options(/utf-8 $<$<COMPILE_LANGUAGE:CXX>:/permissive->)
endif()

if(KOLVEN_SANITIZE OR KOLVEN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KOLVEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KOLVEN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
