# add_cardbench_test(NAME SOURCES... LIBS ... [GUI])
# One line per test executable; GUI tests run on Qt's offscreen platform.
function(add_cardbench_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main
    cardbench::warnings)
  add_test(NAME ${name} COMMAND ${name})
  set(env ${T_ENV})
  if(T_GUI)
    # The card library shows its "Virtual Bench" window only where a test asks for it.
    list(APPEND env QT_QPA_PLATFORM=offscreen CARDBENCH_BENCH_WINDOW=0)
  endif()
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
