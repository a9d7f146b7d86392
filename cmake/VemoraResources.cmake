# Generated resources: a tool's CMakeLists makes a file with add_custom_command and
# registers it here; all of them are compiled in as BinaryData (a file foo.png becomes
# BinaryData::foo_png and BinaryData::foo_pngSize).

define_property(GLOBAL PROPERTY VEMORA_RESOURCE_FILES
    BRIEF_DOCS "generated files compiled in as BinaryData" FULL_DOCS "see VemoraResources.cmake")
define_property(GLOBAL PROPERTY VEMORA_RESOURCE_TARGETS
    BRIEF_DOCS "targets that generate resources" FULL_DOCS "see VemoraResources.cmake")

# vemora_add_generated_resource(<absolute file> [<more files>...])
# Call it from the directory whose add_custom_command produces the files.
function(vemora_add_generated_resource)
    foreach(file IN LISTS ARGN)
        # juce_add_binary_data wants every file to exist when configuring: leave an empty,
        # long-outdated stand-in that the build replaces before anything reads it.
        if(NOT EXISTS "${file}")
            get_filename_component(dir "${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${dir}")
            file(TOUCH "${file}")
            execute_process(COMMAND touch -d "@1" "${file}")
        endif()
        set_property(GLOBAL APPEND PROPERTY VEMORA_RESOURCE_FILES "${file}")
        get_filename_component(stem "${file}" NAME)
        string(MAKE_C_IDENTIFIER "gen_${stem}" gen_target)
        add_custom_target(${gen_target} DEPENDS "${file}")
        set_property(GLOBAL APPEND PROPERTY VEMORA_RESOURCE_TARGETS ${gen_target})
    endforeach()
endfunction()

function(vemora_finish_resources target)
    get_property(files GLOBAL PROPERTY VEMORA_RESOURCE_FILES)
    get_property(gen_targets GLOBAL PROPERTY VEMORA_RESOURCE_TARGETS)
    if(NOT files)
        set(files "${CMAKE_SOURCE_DIR}/resources/README.md")
    endif()
    juce_add_binary_data(${target} HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${files})
    # JUCE's command only watches its list of names; make it follow the files' contents too.
    add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${files})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(gen_targets)
        add_dependencies(${target} ${gen_targets})
    endif()
endfunction()
