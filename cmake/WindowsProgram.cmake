# The Windows-only parts of a desktop program: the GUI subsystem (-mwindows: no console window, start-up
# through WinMain) and a resource script compiled with windres, here the manifest and version record.
enable_language(RC)

# brevandil_windows_gui_program(<target> <resource script> [files the script embeds...])
function(brevandil_windows_gui_program target script)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
  target_sources(${target} PRIVATE ${script})
  # windres reads the embedded files itself; the build must know to recompile when they change.
  set_source_files_properties(${script} PROPERTIES
    OBJECT_DEPENDS "${ARGN}"
    COMPILE_DEFINITIONS "BREVANDIL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};BREVANDIL_VERSION_MINOR=${PROJECT_VERSION_MINOR};BREVANDIL_VERSION_PATCH=${PROJECT_VERSION_PATCH};BREVANDIL_VERSION_DOTTED=${PROJECT_VERSION}")
  # WinMain sits in a static library; the start-up code that calls it is linked after that library.
  target_link_options(${target} PRIVATE -Wl,--undefined=WinMain)
endfunction()
