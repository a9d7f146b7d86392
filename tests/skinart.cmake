# The skin tests read the contact sheet that the skin-art tool writes beside the images.
add_dependencies(vemora_tests vemora_skin_sheet)
target_compile_definitions(vemora_tests PRIVATE VEMORA_SKIN_CONTACT_SHEET="${VEMORA_SKIN_CONTACT_SHEET}")
