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
  add_executable(test_${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE IRONSTRIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                  IRONSTRIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60)
endfunction()

# ironstride_bench(NAME SOURCES ... [DEPS ...]) — a Google Benchmark program, run by ./dev bench.
function(ironstride_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(bench_${name} PRIVATE IRONSTRIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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

# Links game libraries whole-archive: their type registrations live in static initialisers that a
# plain static link would drop. The archive is named twice: whole inside the linker option (every
# member kept), and as a normal dependency (build order, include paths, its own dependencies) where
# it then adds nothing. CMake's WHOLE_ARCHIVE link feature refuses that second mention.
function(ironstride_link_game target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
    # One option per archive: CMake de-duplicates repeated options, which would leave a lone
    # --whole-archive in front of the first archive only.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:${lib}>,--no-whole-archive")
  endforeach()
endfunction()

# Every library that registers types (components, assets, records): the game and the asset checker
# link all that exist, whole-archive, so every type is known by name.
set(IRONSTRIDE_TYPE_LIBRARIES
  ironstride_render ironstride_physics ironstride_audio ironstride_ui ironstride_nav_components
  ironstride_platform_tilemap
  ironstride_anim ironstride_overlay ironstride_core ironstride_game_audio ironstride_mech
  ironstride_combat ironstride_cockpit ironstride_screens ironstride_view ironstride_tilemap
  ironstride_topdown)
function(ironstride_link_all_types target)
  foreach(lib ${IRONSTRIDE_TYPE_LIBRARIES})
    if(TARGET ${lib})
      ironstride_link_game(${target} ${lib})
    endif()
  endforeach()
endfunction()
