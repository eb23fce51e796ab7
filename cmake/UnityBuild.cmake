# Our larger targets compile their sources several at a time: most of a file's compile time is
# spent reading JUCE's and the test framework's headers, which a batch reads once. The batch size
# trades a full build (fewer batches) against the rebuild after one file changes (smaller batches).
set(KELDARA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files compiled together in one batch (0: no batches)")

# keldara_unity_build(<target>): compiles the target's sources in batches.
function(keldara_unity_build target)
    if(KELDARA_UNITY_BATCH_SIZE GREATER 0)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${KELDARA_UNITY_BATCH_SIZE})
        # In a batch every file but the first reads to the compiler like a header, where a type of
        # a file's own (anonymous namespace) inside a class of ours is what this warning is for.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
