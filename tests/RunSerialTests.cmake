# Tests that time a plug-in's processing read wrong numbers when the other tests load every core,
# so ctest runs them alone.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^PerfFixture\\.")
        set_tests_properties("${test_name}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
