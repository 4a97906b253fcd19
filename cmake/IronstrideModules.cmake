# ironstride_module(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library `ironstride_NAME` whose public include root is src/ (so headers are included as
# "platform/scene/scene.h" or "core/tools.h").
function(ironstride_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(ironstride_${name} STATIC ${M_SOURCES})
  target_include_directories(ironstride_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ironstride_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# ironstride_test(NAME [USES_GL] SOURCES ... [DEPS ...]) — a GoogleTest program registered with ctest,
# started by tests/support/test_main.cpp (headless video, silent audio).
# USES_GL: it draws through Mesa (sanitized builds keep the driver loaded and skip only the driver's
# own leaks: platform/render/gl_driver_leaks.h).
function(ironstride_test name)
  cmake_parse_arguments(T "USES_GL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} ironstride_test_main GTest::gtest)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE IRONSTRIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                  IRONSTRIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ironstride_lean_code(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60)
endfunction()

# ironstride_test_support(NAME SOURCES ... [DEPS ...]) — code several test or bench programs share
# (the worlds built in code, their helpers), compiled once into a static library they link.
function(ironstride_test_support name)
  cmake_parse_arguments(S "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${S_SOURCES})
  target_link_libraries(${name} PUBLIC ${S_DEPS} GTest::gtest)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PUBLIC IRONSTRIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                            IRONSTRIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ironstride_lean_code(${name})
endfunction()

# ironstride_bench(NAME SOURCES ... [DEPS ...]) — a Google Benchmark program, run by ./dev bench.
function(ironstride_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(bench_${name} PRIVATE IRONSTRIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  ironstride_lean_code(bench_${name})
endfunction()

# Adds every direct sub-folder (and every folder under platform/) that has a CMakeLists.txt.
function(ironstride_add_subdirs)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*/ ${CMAKE_CURRENT_SOURCE_DIR}/platform/*/)
  foreach(d ${dirs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# ironstride_types(LIB FUNCTION HEADER): LIB registers its types by name (components, assets, records)
# with one call, FUNCTION(), declared in HEADER (relative to src/).
function(ironstride_types lib fn header)
  set_target_properties(${lib} PROPERTIES IRONSTRIDE_TYPES_FUNCTION ${fn} IRONSTRIDE_TYPES_HEADER ${header})
  set_property(GLOBAL APPEND PROPERTY IRONSTRIDE_TYPE_LIBRARIES ${lib})
endfunction()

# ironstride_register_types(TARGET LIB... | ALL): TARGET links each LIB (ALL: every library declared with
# ironstride_types so far) and registers their types before main, from a source the build writes for
# it. A plain static link then suffices: the registration names every type, so the linker keeps them.
function(ironstride_register_types target)
  set(libs ${ARGN})
  if(libs STREQUAL "ALL")
    get_property(libs GLOBAL PROPERTY IRONSTRIDE_TYPE_LIBRARIES)
  endif()
  set(includes "")
  set(calls "")
  foreach(lib ${libs})
    get_target_property(fn ${lib} IRONSTRIDE_TYPES_FUNCTION)
    get_target_property(header ${lib} IRONSTRIDE_TYPES_HEADER)
    if(NOT fn)
      message(FATAL_ERROR "ironstride_register_types(${target}): ${lib} declares no types (ironstride_types)")
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
    string(APPEND includes "#include \"${header}\"\n")
    string(APPEND calls "    ${fn}();\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_linked_types.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "// Written by the build for ${target} (ironstride_register_types): the types of the libraries it
// links, registered by name before main.
${includes}
namespace {
[[maybe_unused]] const bool linkedTypesRegistered = [] {
${calls}    return true;
}();
} // namespace
" @ONLY)
  target_sources(${target} PRIVATE ${file})
endfunction()
