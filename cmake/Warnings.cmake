# The warnings our own code is compiled with: JUCE's recommended set plus -Wall -Wextra, and with
# KELDARA_WERROR (on in CI) every warning fails the build. JUCE's module sources, which several
# of our targets compile themselves, keep the framework's own warning level: the flags go on
# our source files only.
option(KELDARA_WERROR "Treat warnings in the project's own code as errors" OFF)

get_target_property(KELDARA_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
list(APPEND KELDARA_WARNING_FLAGS -Wall -Wextra)
if(KELDARA_WERROR)
    list(APPEND KELDARA_WARNING_FLAGS -Werror)
endif()

# keldara_warn_sources(<file> ...): compiles these files with the project's warnings.
function(keldara_warn_sources)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${KELDARA_WARNING_FLAGS})
endfunction()

# keldara_warn_target(<target>): compiles all of a target's own sources with the project's
# warnings (a target that holds none of JUCE's module sources).
function(keldara_warn_target target)
    target_compile_options(${target} PRIVATE ${KELDARA_WARNING_FLAGS})
endfunction()
