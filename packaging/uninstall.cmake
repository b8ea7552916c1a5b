# Removes the installed files of the program:
#   cmake -DPREFIX=/usr/local -DLIST=build/installed_files.txt
#         -DDOC_FOLDER=share/doc/tarnolis -P uninstall.cmake
# LIST names the files one a line, relative to the prefix; DESTDIR comes
# from the environment as for the install. Folders shared with other
# programs are left; the program's own documentation folder goes when it is
# empty.
set(root "$ENV{DESTDIR}${PREFIX}")
file(STRINGS "${LIST}" files)
foreach(file ${files})
  if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
    message(STATUS "Removing ${root}/${file}")
    file(REMOVE "${root}/${file}")
  endif()
endforeach()
if(IS_DIRECTORY "${root}/${DOC_FOLDER}")
  file(GLOB left "${root}/${DOC_FOLDER}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${root}/${DOC_FOLDER}")
  endif()
endif()
