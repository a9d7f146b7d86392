# A Linux VST3 bundle made of JUCE's VST3 wrapper (the mended copy below), compiled for this deliverable, and
# the shared code (the layer libraries up to vemora_plugin, and vemora_juce).
#
# vemora_add_vst3(<target> NAME <name> DESCRIPTION <text> PLUGIN_CODE <4 chars>
#                 CATEGORY <vst3 category> IS_SYNTH <0|1> SOURCES <files...> [STANDALONE_CODE])
# STANDALONE_CODE: the sources are the whole plug-in, as for the reference plug-in the host
# benchmark compares against; of our layers it takes only what the mended wrapper calls.

# The bundles compile a copy of JUCE's plug-in client module with faults of JUCE 7.0.5's VST3
# wrapper mended (another JUCE must be looked at anew):
# - run-loop-count: the wrapper counts the host's run loop once for each open editor, but closing
#   one editor forgets every count (a multiset erased by value), so the other editors of the
#   bundle in that host stop receiving events and timers.
# - the copies: the edit controller keeps a copy of every parameter's value, which is what the
#   host reads, refreshed only when the host restores a state or the processor reports one
#   parameter. When the processor announces that it changed values itself (updateHostDisplay
#   with programChanged), the copies now follow on the host's thread, without an edit or a
#   gesture, and the host is asked to read them again (see controller-copies.mended).
# - the calls back: JUCE calls the host's component handler from inside the host's own calls
#   (restartComponent at once on the message thread, in setComponentState, and edits), which
#   hangs a host that holds a lock across both, and from its own message thread when no editor
#   is open. Every call back now goes through plugin/HeldHostCalls, which makes it from the host's
#   run loop, however late it turns, or where the host lends none from a thread of the plug-in's
#   own; the mends only hand the wrapper's calls to it (held-calls-include,
#   controller-*, view-*-calls-held and the others named so), and keep the copies whole between
#   the two threads (copiesLock, set-state-flag). The host is told to save the state again
#   (setDirty) only where the processor says so (nonParameterStateChanged, held at once by
#   state-changed-held), never because a copy lags behind the processor: a host may hand its
#   values to the audio block before the controller hears of them. The host's choice through the
#   program parameter reaches the processor as the host's own (program-choice-loads).
#   The controller's reference count is one atomic operation (controller-refcount): the SDK's
#   count on Linux reads its result apart from the addition.
# - program-choice-loads: the wrapper skips a host's choice of the program that the processor
#   names as current, which a new instance names without holding it.
# - program-range, param-program-range: the wrapper takes a value past either end of the program
#   parameter, or of a parameter whose write loads a program (BANK, PROGRAM), as that end, so a
#   host's unscaled program number loads the last program; such a value is now refused.
# Each mend is a text as JUCE has it (wrapper-mends/<name>.juce), which must occur exactly once,
# and the text that replaces it (<name>.mended).
set(VEMORA_PLUGIN_CLIENT_ROOT "${CMAKE_BINARY_DIR}/juce-plugin-client")
set(VEMORA_WRAPPER_MENDS held-calls-include run-loop-count run-loop-serves param-takes-value program-takes-value
    controller-host-thread controller-terminate controller-view-opens controller-copies controller-ready program-changed
    component-state-sets-copies component-state-restart-held restart-held param-changed-copy set-state-flag
    set-state-flag-scope view-attached-calls-held view-removed-calls-held program-choice-loads
    controller-refcount program-range param-program-range state-changed-held)
set(VEMORA_WRAPPER_MENDS_DIR "${CMAKE_CURRENT_LIST_DIR}/wrapper-mends")

function(vemora_prepare_plugin_client)
    if(NOT JUCE_MODULES_DIR OR NOT EXISTS "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
        message(FATAL_ERROR "JUCE's package names no juce_audio_plugin_client module (JUCE_MODULES_DIR: '${JUCE_MODULES_DIR}')")
    endif()
    set(source "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(wrapper "VST3/juce_VST3_Wrapper.cpp")
    set(copy "${VEMORA_PLUGIN_CLIENT_ROOT}/juce_audio_plugin_client")
    set(mends "${VEMORA_WRAPPER_MENDS_DIR}")

    # JUCE's file has CRLF line ends; the mends are written with LF ones, as the copy is.
    file(READ "${source}/${wrapper}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    foreach(name IN LISTS VEMORA_WRAPPER_MENDS)
        file(READ "${mends}/${name}.juce" faulty)
        file(READ "${mends}/${name}.mended" mended)
        string(FIND "${text}" "${faulty}" first)
        string(FIND "${text}" "${faulty}" last REVERSE)
        if(first EQUAL -1 OR NOT first EQUAL last)
            message(FATAL_ERROR "${source}/${wrapper} does not hold the text of ${mends}/${name}.juce exactly once.\n"
                                "This JUCE (${JUCE_VERSION}) is not the 7.0.5 the mends were written for; see cmake/VemoraPlugin.cmake.")
        endif()
        string(REPLACE "${faulty}" "${mended}" text "${text}")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${mends}/${name}.juce" "${mends}/${name}.mended")
    endforeach()

    # Written only when it differs, so a new configure does not recompile the bundles.
    file(COPY "${source}/" DESTINATION "${copy}" PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)
    file(WRITE "${copy}/${wrapper}.new" "${text}")
    file(COPY_FILE "${copy}/${wrapper}.new" "${copy}/${wrapper}" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}/${wrapper}.new")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}/${wrapper}")
endfunction()

vemora_prepare_plugin_client()

set(VEMORA_MANUFACTURER "Vemora")
set(VEMORA_MANUFACTURER_CODE "Ylra")

function(vemora_char_literal text out)
    string(HEX "${text}" hex)
    set(${out} "0x${hex}" PARENT_SCOPE)
endfunction()

function(vemora_add_vst3 target)
    cmake_parse_arguments(ARG "STANDALONE_CODE" "NAME;DESCRIPTION;PLUGIN_CODE;CATEGORY;IS_SYNTH;OUTPUT_DIR" "SOURCES" ${ARGN})
    set(client "${VEMORA_PLUGIN_CLIENT_ROOT}/juce_audio_plugin_client")
    add_library(${target} MODULE
        ${ARG_SOURCES}
        "${client}/juce_audio_plugin_client_VST3.cpp"
        "${client}/juce_audio_plugin_client_utils.cpp")
    # The copy's own headers come before the package's.
    target_include_directories(${target} BEFORE PRIVATE "${VEMORA_PLUGIN_CLIENT_ROOT}")
    target_link_libraries(${target} PRIVATE vemora_plugin vemora_juce)
    if(NOT ARG_OUTPUT_DIR)
        set(ARG_OUTPUT_DIR "${CMAKE_BINARY_DIR}/VST3")
    endif()
    vemora_char_literal("${VEMORA_MANUFACTURER_CODE}" manufacturer_code)
    vemora_char_literal("${ARG_PLUGIN_CODE}" plugin_code)
    set(v "${PROJECT_VERSION}")
    math(EXPR version_hex "(${PROJECT_VERSION_MAJOR} << 16) + (${PROJECT_VERSION_MINOR} << 8) + ${PROJECT_VERSION_PATCH}" OUTPUT_FORMAT HEXADECIMAL)
    target_compile_definitions(${target} PRIVATE
        JucePlugin_Build_VST3=1 JucePlugin_Build_VST=0 JucePlugin_Build_AU=0 JucePlugin_Build_AUv3=0
        JucePlugin_Build_AAX=0 JucePlugin_Build_Standalone=0 JucePlugin_Build_Unity=0 JucePlugin_Build_LV2=0
        JucePlugin_Enable_ARA=0
        JucePlugin_IsSynth=${ARG_IS_SYNTH}
        JucePlugin_WantsMidiInput=1 JucePlugin_ProducesMidiOutput=1 JucePlugin_IsMidiEffect=0
        JucePlugin_EditorRequiresKeyboardFocus=1
        JucePlugin_ManufacturerCode=${manufacturer_code}
        JucePlugin_PluginCode=${plugin_code}
        JucePlugin_VSTUniqueID=JucePlugin_PluginCode
        JucePlugin_Manufacturer="${VEMORA_MANUFACTURER}"
        JucePlugin_ManufacturerWebsite=""
        JucePlugin_ManufacturerEmail=""
        JucePlugin_Name="${ARG_NAME}"
        JucePlugin_Desc="${ARG_DESCRIPTION}"
        JucePlugin_Version=${v}
        JucePlugin_VersionString="${v}"
        JucePlugin_VersionCode=${version_hex}
        JucePlugin_Vst3Category="${ARG_CATEGORY}"
        JucePlugin_VSTNumMidiInputs=16
        JucePlugin_VSTNumMidiOutputs=16
        # VST3 parameter ids: a parameter's id is its host index (0-1119); the wrapper's bypass
        # and program parameters follow (1120, 1121) and its MIDI-controller parameters are
        # numbered on from 1122, so no two meet. Hosts store these ids in users' projects, so
        # they must never change again: keep this on, and never remove, reorder or add host
        # parameters (an added one would move the wrapper's ids). Without it JUCE hashes the
        # index text, and the hashes of "10".."99" fall among the MIDI-controller ids.
        JUCE_FORCE_USE_LEGACY_PARAM_IDS=1)
    target_compile_options(${target} PRIVATE -w)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${target}"
        SUFFIX ".so"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIR}/${target}.vst3/Contents/x86_64-linux")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    if(VEMORA_INSTALL_USER_VST3 AND NOT ARG_STANDALONE_CODE)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory "$ENV{HOME}/.vst3"
            COMMAND ${CMAKE_COMMAND} -E rm -rf "$ENV{HOME}/.vst3/${target}.vst3"
            COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_BINARY_DIR}/VST3/${target}.vst3" "$ENV{HOME}/.vst3/${target}.vst3"
            VERBATIM)
    endif()
endfunction()
