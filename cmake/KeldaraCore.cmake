# One static library holds the JUCE modules and all of the program's own code but its main(), so
# that the tests and benchmarks link the same code as the program. The modules are linked
# privately so that their sources compile here once; their include folders and settings are
# passed on to everything that links the library.
file(GLOB_RECURSE KELDARA_CORE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp")
list(FILTER KELDARA_CORE_SOURCES EXCLUDE REGEX "/src/app/Main\\.cpp$")

add_library(keldara_core STATIC ${KELDARA_CORE_SOURCES})
keldara_warn_sources(${KELDARA_CORE_SOURCES})

target_link_libraries(keldara_core
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
    PUBLIC
        PkgConfig::KELDARA_SYSTEM_LIBS
        Threads::Threads
        ${CMAKE_DL_LIBS})

find_package(Threads REQUIRED)

target_compile_definitions(keldara_core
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
        JUCE_APPLICATION_VERSION_STRING="1.3.0")

target_include_directories(keldara_core
    PUBLIC "${CMAKE_SOURCE_DIR}/src"
    INTERFACE $<TARGET_PROPERTY:keldara_core,INCLUDE_DIRECTORIES>)
target_compile_definitions(keldara_core
    INTERFACE $<TARGET_PROPERTY:keldara_core,COMPILE_DEFINITIONS>)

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

# The reveal video is H.264 in MP4, encoded by libx264 through the FFmpeg libraries.
pkg_check_modules(KELDARA_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_link_libraries(keldara_core PUBLIC PkgConfig::KELDARA_AV)
