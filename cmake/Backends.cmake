# sorvane_backends(TARGET [POSIX file...] [WINDOWS file...]): a folder's back-end files for
# one platform. sorvane_library takes every .cpp of the folder; this keeps the files of the
# platform being built and drops the other platform's.
function(sorvane_backends target)
  cmake_parse_arguments(ARG "" "" "POSIX;WINDOWS" ${ARGN})
  if(WIN32)
    set(drop ${ARG_POSIX})
  else()
    set(drop ${ARG_WINDOWS})
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(file ${drop})
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${sources}")
endfunction()
