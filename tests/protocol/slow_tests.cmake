# Read by ctest after the discovered writer tests, whose names it finds in
# writers_tests_TESTS: the writers that append under flock while a clean-up
# runs take more than ten seconds, so that case is labelled slow as well.
foreach(name IN LISTS writers_tests_TESTS)
  if(name MATCHES "/clean_up_and_a_script_that_appends_under_flock")
    set_tests_properties("${name}" PROPERTIES LABELS "protocol;slow")
  endif()
endforeach()
