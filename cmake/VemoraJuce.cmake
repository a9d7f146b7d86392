# JUCE's modules, compiled once into one static library that every target of the
# project links (plug-ins, tests, tools). The plug-in wrapper alone is compiled per
# deliverable, as JUCE itself does.

set(VEMORA_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_processors)

set(VEMORA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STANDALONE_APPLICATION=0
    JUCE_USE_XRANDR=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)

add_library(vemora_warnings INTERFACE)
target_compile_options(vemora_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# vemora_juce compiles JUCE without plug-in hosting; vemora_juce_host adds VST3
# hosting for the host test tool only (the hosting code and the plug-in wrapper
# both carry the VST3 SDK's implementation, so they never meet in one binary).
function(vemora_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name} PRIVATE ${VEMORA_JUCE_MODULES_TARGETS} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${name} PUBLIC ${VEMORA_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    # Re-export what the module targets give to the code that includes JUCE's headers.
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<FILTER:$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>,INCLUDE,^JUCE_MODULE_AVAILABLE_>)
    target_compile_options(${name} PRIVATE -w)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

set(VEMORA_JUCE_MODULES_TARGETS "")
foreach(m IN LISTS VEMORA_JUCE_MODULES)
    list(APPEND VEMORA_JUCE_MODULES_TARGETS juce::${m})
endforeach()

vemora_add_juce_library(vemora_juce DEFINITIONS JUCE_PLUGINHOST_VST3=0)
