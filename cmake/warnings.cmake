# The one warning policy of every target (game, tools, tests, benchmarks, fuzz harnesses and the
# browser build): link `mw_warnings` and a warning is an error, under gcc and clang alike. The
# browser build, compiled by clang, is the clang check of the game's code.
add_library(mw_warnings INTERFACE)
target_compile_options(mw_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  -Wno-unused-parameter
  # Tables of aggregates (the driver's commands) elide the braces of their first member on
  # purpose, as C++ allows; older clang asks for them.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-missing-braces>
  # GCC 12 at -O2/-O3 reports std::string internals inlined from libstdc++ (maybe
  # uninitialized, overlapping or overflowing copies): known false positives of the optimiser,
  # so they are silenced in optimised builds only; unoptimised builds keep them.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:-Wno-maybe-uninitialized -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds>
  -Werror)
# The game itself (libraries, app and program) builds without exceptions so it moves to the
# browser build unchanged.
add_library(mw_noexcept INTERFACE)
target_compile_options(mw_noexcept INTERFACE -fno-exceptions)
