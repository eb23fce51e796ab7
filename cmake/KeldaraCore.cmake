# The program's code lives in two static libraries that the program, the tests and the
# benchmarks all link: keldara_juce holds JUCE's modules, compiled once with the framework's own
# warning level, and keldara_core all of the program's own code but its main(), compiled with the
# project's warnings. The modules' include folders and settings are passed on to everything that
# links them, so our code sees the same settings as the modules were compiled with.
# JUCE's recommended link-time optimisation (Release only) is left out: GCC's link-time objects
# need the GNU linker's plug-in, and every tree links with the LLVM linker when it is there.
add_library(keldara_juce STATIC)
target_link_libraries(keldara_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::KELDARA_SYSTEM_LIBS
        Threads::Threads
        ${CMAKE_DL_LIBS})

find_package(Threads REQUIRED)

target_compile_definitions(keldara_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="KELDARA"
        JUCE_ALSA=1
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_APPLICATION_NAME_STRING="KELDARA"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# Nobody reads JUCE's variables; the crash log and a backtrace need its line tables only.
target_compile_options(keldara_juce PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
# Framework code: the sanitizer tree leaves it as the plain tree compiles it.
set_target_properties(keldara_juce PROPERTIES KELDARA_FRAMEWORK ON)

target_include_directories(keldara_juce
    INTERFACE $<TARGET_PROPERTY:keldara_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(keldara_juce
    INTERFACE $<TARGET_PROPERTY:keldara_juce,COMPILE_DEFINITIONS>)

file(GLOB_RECURSE KELDARA_CORE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp")
list(FILTER KELDARA_CORE_SOURCES EXCLUDE REGEX "/src/app/Main\\.cpp$")

add_library(keldara_core STATIC ${KELDARA_CORE_SOURCES})
keldara_warn_target(keldara_core)
keldara_unity_build(keldara_core)
target_link_libraries(keldara_core
    PUBLIC
        keldara_juce
    PRIVATE
        juce::juce_recommended_config_flags)
target_include_directories(keldara_core PUBLIC "${CMAKE_SOURCE_DIR}/src")

# The tones' unit sine table of the usual analysis length is made when the program is built, by
# the expression the program uses at run time (analyzers/VhUnitSine.h), rather than at every start.
add_executable(keldara_make_unit_sines tools/MakeUnitSineTable.cpp)
keldara_warn_target(keldara_make_unit_sines)
target_include_directories(keldara_make_unit_sines PRIVATE "${CMAKE_SOURCE_DIR}/src")
set(KELDARA_UNIT_SINES_SOURCE "${CMAKE_BINARY_DIR}/generated/VhBuiltInUnitSines.cpp")
add_custom_command(OUTPUT "${KELDARA_UNIT_SINES_SOURCE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND keldara_make_unit_sines "${KELDARA_UNIT_SINES_SOURCE}"
    DEPENDS keldara_make_unit_sines
    COMMENT "Making the built-in unit sine table")
target_sources(keldara_core PRIVATE "${KELDARA_UNIT_SINES_SOURCE}")
set_source_files_properties("${KELDARA_UNIT_SINES_SOURCE}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The Fourier transforms run on FFTW (double precision).
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
target_link_libraries(keldara_core PUBLIC PkgConfig::FFTW3)
# The planner is made thread-safe: hosted plug-ins may share it.
find_library(KELDARA_FFTW3_THREADS fftw3_threads REQUIRED)
target_link_libraries(keldara_core PUBLIC "${KELDARA_FFTW3_THREADS}")
# Long runs of sines are taken several at a time by the C library's vector maths.
target_link_libraries(keldara_core PUBLIC mvec)

# The house typefaces and icons are compiled into the program, so it draws the same on every
# machine. The fonts come from the Debian packages that scripts/setup installs; their licences are
# copied beside the program.
set(KELDARA_FONT_FILES
    /usr/share/fonts/opentype/inter/Inter-Thin.otf
    /usr/share/fonts/opentype/inter/Inter-ExtraLight.otf
    /usr/share/fonts/opentype/inter/Inter-Light.otf
    /usr/share/fonts/opentype/inter/Inter-Regular.otf
    /usr/share/fonts/opentype/inter/Inter-Medium.otf
    /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
    /usr/share/fonts/opentype/inter/Inter-Bold.otf
    /usr/share/fonts/opentype/inter/Inter-ExtraBold.otf
    /usr/share/fonts/opentype/inter/Inter-Black.otf
    /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf)
file(GLOB KELDARA_ICON_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/resources/icons/*.svg")
juce_add_binary_data(keldara_resources
    HEADER_NAME ZuBinaryData.h
    NAMESPACE ZuBinaryData
    SOURCES ${KELDARA_FONT_FILES} ${KELDARA_ICON_FILES})
target_link_libraries(keldara_core PUBLIC keldara_resources)

set(KELDARA_LICENCE_DIR "${CMAKE_BINARY_DIR}/bin/licences")
add_custom_target(keldara_licences ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KELDARA_LICENCE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-inter/copyright "${KELDARA_LICENCE_DIR}/fonts-inter.txt"
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-jetbrains-mono/copyright "${KELDARA_LICENCE_DIR}/fonts-jetbrains-mono.txt"
    COMMENT "Copying the font licences beside KELDARA")

# The update check asks its service over HTTPS, which the framework does through libcurl.
pkg_check_modules(KELDARA_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(keldara_core PUBLIC PkgConfig::KELDARA_CURL)

# The reveal video is H.264 in MP4, encoded by libx264 through the FFmpeg libraries. The program
# compiles against their headers but opens the libraries only when it writes a video
# (charts/cards/VhCodecLibraries), so that they cost nothing at start.
pkg_check_modules(KELDARA_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_include_directories(keldara_core PRIVATE $<TARGET_PROPERTY:PkgConfig::KELDARA_AV,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(keldara_core PRIVATE $<TARGET_PROPERTY:PkgConfig::KELDARA_AV,INTERFACE_COMPILE_OPTIONS>)

# The files that see JUCE's X11 layer ask for the X library's headers before JUCE's; in a batch,
# another file would have read JUCE's headers without them first.
set_source_files_properties(
    "${CMAKE_SOURCE_DIR}/src/app/VhDisplayCheck.cpp"
    "${CMAKE_SOURCE_DIR}/src/charts/exports/VhClipboardText.cpp"
    "${CMAKE_SOURCE_DIR}/src/mainwindow/VhDisplayEventPump.cpp"
    "${CMAKE_SOURCE_DIR}/src/mainwindow/VhWindowFront.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
