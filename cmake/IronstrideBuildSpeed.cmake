# How the build spends less time without changing what the tests run: the linker, where debug info
# lives, and how much optimisation the test and bench code gets. Each lever is an option, on by
# default. Compiling the engine and game libraries (-O2 -g) is about half of a clean build; the rest
# is the test and bench code and linking ~50 programs that each carry those libraries, which is also
# most of a rebuild after touching a game header.

# lld links a test program about five times faster than GNU ld (1 s against 5-6 s for the largest).
# When the compiler cannot use it (lld not installed) the default linker is used and configuring
# says so.
option(IRONSTRIDE_LLD "Link with lld when the compiler can use it" ON)
set(IRONSTRIDE_HAVE_LLD OFF)
if(IRONSTRIDE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" IRONSTRIDE_LLD_WORKS)
  if(IRONSTRIDE_LLD_WORKS)
    set(IRONSTRIDE_HAVE_LLD ON)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld is not usable: linking with the default linker (Debian package lld)")
  endif()
endif()

# Debug info in .dwo files beside the objects: the linker no longer copies it into every program
# (each test program links the same libraries), so links read and write a fraction of the bytes.
# gdb finds the .dwo files through the paths the objects record; --gdb-index keeps its start fast.
# Not under the sanitizers, whose reports should symbolise from the program alone.
option(IRONSTRIDE_SPLIT_DWARF "Keep debug info in .dwo files instead of the linked programs" ON)
if(IRONSTRIDE_SPLIT_DWARF AND NOT IRONSTRIDE_SANITIZE AND NOT IRONSTRIDE_FUZZ)
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-gsplit-dwarf>)
  if(IRONSTRIDE_HAVE_LLD)
    add_link_options($<$<CONFIG:RelWithDebInfo,Debug>:-Wl,--gdb-index>)
  endif()
endif()

# Test and bench code in a RelWithDebInfo build: -O1 with line tables only (-g1), about half the
# compile time of -O2 -g. The engine and game libraries the tests run stay at -O2 with full debug
# info, so the tests check the code that ships. Benchmarks are timed only in Release builds, which
# this leaves alone. Turn it off to step through test code with its locals in a debugger.
option(IRONSTRIDE_LEAN_TEST_CODE "Compile test and bench code at -O1 -g1 in RelWithDebInfo builds" ON)
function(ironstride_lean_code target)
  if(IRONSTRIDE_LEAN_TEST_CODE)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  endif()
endfunction()

# Unity build: each target's sources compiled in batches of IRONSTRIDE_UNITY_BATCH files, one
# translation unit per batch. A file's own code is a small part of its compile: the rest is parsing
# the headers and generating code for every inline function and template it uses, which files of one
# library share, so a batch costs little more than its largest file (the 19 combat sources: 34 CPU-s
# as one unit, about 150 one by one). Touching one source recompiles its batch. File-local names must
# differ across a target's sources: a clash fails the build. Off under the sanitizers and the fuzz
# harnesses, which compile every file alone, so CI also proves each one includes what it uses.
if(IRONSTRIDE_SANITIZE OR IRONSTRIDE_FUZZ)
  set(IRONSTRIDE_UNITY_DEFAULT OFF)
else()
  set(IRONSTRIDE_UNITY_DEFAULT ON)
endif()
option(IRONSTRIDE_UNITY "Compile each target's sources in batches (unity build)" ${IRONSTRIDE_UNITY_DEFAULT})
set(IRONSTRIDE_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
if(IRONSTRIDE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${IRONSTRIDE_UNITY_BATCH})
  # GCC warns about a class that uses a file-local type when the class sits in an included file,
  # since in a header that is a fault; in a batch every source is an included file. The builds
  # that compile files alone keep the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
