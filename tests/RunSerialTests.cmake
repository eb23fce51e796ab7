# Tests that time a plug-in's processing read wrong numbers when the other tests load every core,
# so ctest runs them alone.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^PerfFixture\\.")
        set_tests_properties("${test_name}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()

# The tips self-test judges what a pointer sees within a few hundred milliseconds, in three windows
# at once; beside a full suite on a small machine the window's repaints fall behind the pointer,
# so it runs alone too.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^TipSelfTest\\.")
        set_tests_properties("${test_name}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()

# Every JACK server of one user shares a metadata store under /dev/shm, which a server that starts
# or ends can pull from under another: the tests that start their own server take turns (the
# window's insert and its playback of a render among them).
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^(AuditionPlayback|AuditionMonitor|HardwareInsert|HardwareInsertWindow|MainAudioInput|AudioSettings)\\.")
        set_tests_properties("${test_name}" PROPERTIES RESOURCE_LOCK jack_server)
    endif()
endforeach()

# The popup tests move the display's pointer and take the keyboard focus, which JUCE's menus
# follow: they take turns with each other, on a display of their own when scripts/run-tests
# started one, where no other test's window opens over theirs or takes their focus.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^(PopupRules|Picker|PopupSkin|Message|SlotStripWindow|MainWindowPointer|MainWindowControls|StaleResultWindow|MeasureContentWindow|DisplayEventPump)\\.")
        set_tests_properties("${test_name}" PROPERTIES RESOURCE_LOCK display_focus ENVIRONMENT KELDARA_TEST_ON_FOCUS_DISPLAY=1)
    endif()
endforeach()

# One display has one clipboard, and the picture copy looks for its private folders in the shared
# temporary folder: the tests that copy (the window's exports among them) take turns.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^(ClipboardImage|ReportExports|MainExports)\\.")
        set_tests_properties("${test_name}" PROPERTIES RESOURCE_LOCK clipboard)
    endif()
endforeach()

# The tests that start the built program as a child process (through support/AppProcess) carry
# the label "program": they check the command line's modes end to end, and the sanitized run,
# which checks the same code through the in-process tests, leaves them out.
file(GLOB_RECURSE program_test_sources "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set(program_suites "")
foreach(source IN LISTS program_test_sources)
    file(READ "${source}" text)
    if(text MATCHES "appprocess::")
        string(REGEX MATCHALL "\nTEST(_F|_P)? \\([A-Za-z0-9_]+" declarations "${text}")
        foreach(declaration IN LISTS declarations)
            string(REGEX REPLACE ".*\\(" "" suite "${declaration}")
            list(APPEND program_suites "${suite}")
        endforeach()
    endif()
endforeach()
list(REMOVE_DUPLICATES program_suites)
list(JOIN program_suites "|" program_suite_pattern)
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^([A-Za-z0-9_]+/)?(${program_suite_pattern})\\.")
        set_tests_properties("${test_name}" PROPERTIES LABELS program)
    endif()
endforeach()

# The software tests' fixture findings run the program's own probe and test children end to end, one
# plug-in fault at a time: the plain tree runs them all, and the sanitized run, where each child is the
# sanitized program, leaves them to it. The harness's own tests (HarnessRun, HarnessFault) stay in both.
foreach(test_name IN LISTS keldara_tests_TESTS)
    if(test_name MATCHES "^SoftwareFixtures/FixtureFindings(AutosaveBeside|AutosaveLoadedAhead)?\\.")
        set_tests_properties("${test_name}" PROPERTIES LABELS program)
    endif()
endforeach()
