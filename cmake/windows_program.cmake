# Every program built for Windows carries data/windows/varnel.manifest: among
# others, it makes UTF-8 the code page of the system's "A" calls, the encoding
# VARNEL keeps paths and command lines in.
set(VARNEL_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/varnel.manifest)
if(WIN32 AND NOT MSVC)
  enable_language(RC)
  # The manifest as the program's resource 1 of type 24 (RT_MANIFEST).
  # Written only when it changes, so a new configure relinks nothing.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/varnel_manifest.rc
       CONTENT "1 24 \"${VARNEL_MANIFEST}\"\n")
endif()

function(varnel_windows_program target)
  if(MSVC)
    target_sources(${target} PRIVATE ${VARNEL_MANIFEST})  # merged by the linker's mt step
  elseif(WIN32)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/varnel_manifest.rc)
  endif()
endfunction()
