# The code is built as layers, each a static library that depends only on the layers below it:
#   engine (the synthesizer model, its files and the platform seams) <- kit (the controls)
#   <- windows <- plugin (processor and editor shell) <- the bundles.
#
# A layer's sources see only the headers of their own layer and of the layers below: each
# layer publishes a folder of links to exactly its own headers (build/layers/<name>), and the
# source root is never on a layer's include path. An include that points up a layer therefore
# does not compile. Tests and tools see everything through vemora_core.
#
# vemora_add_layer(<name> FILES <paths relative to the source root>... [BELOW <layer>...])
function(vemora_add_layer name)
    cmake_parse_arguments(ARG "" "" "FILES;BELOW" ${ARGN})
    set(view "${CMAKE_BINARY_DIR}/layers/${name}")
    file(REMOVE_RECURSE "${view}")
    set(sources "")
    foreach(f IN LISTS ARG_FILES)
        if(f MATCHES "\\.h$")
            get_filename_component(dir "${view}/${f}" DIRECTORY)
            file(MAKE_DIRECTORY "${dir}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${f}" "${view}/${f}" SYMBOLIC)
        elseif(f MATCHES "\\.cpp$")
            list(APPEND sources "${CMAKE_SOURCE_DIR}/${f}")
        endif()
    endforeach()
    set(target vemora_${name})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${view}")
    set(below "")
    foreach(layer IN LISTS ARG_BELOW)
        list(APPEND below vemora_${layer})
    endforeach()
    target_link_libraries(${target} PUBLIC ${below} vemora_juce vemora_warnings)
endfunction()

# vemora_layer_glob(<out> <glob patterns relative to the source root>...): sources and headers.
function(vemora_layer_glob out)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" ${ARGN})
    list(FILTER files INCLUDE REGEX "\\.(cpp|h)$")
    set(${out} ${files} PARENT_SCOPE)
endfunction()
