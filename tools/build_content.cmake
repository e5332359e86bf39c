# Makes a build folder's content folder (the one beside the program): a link to each entry of
# the repository's content, so the game reads what the generators wrote, and fonts/ holding
# copies of Debian's font files with their licence, which the repository does not carry.
#   cmake -DSOURCE=REPO/content -DDEST=BUILD/content -DFONTS=FILE|FILE -DLICENCE=FILE -P build_content.cmake
if(IS_SYMLINK "${DEST}")
  file(REMOVE "${DEST}")  # build folders made before the fonts linked the whole folder
endif()
file(MAKE_DIRECTORY "${DEST}")

file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
list(REMOVE_ITEM entries fonts generated-cache)
foreach(entry ${entries})
  set(link "${DEST}/${entry}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
    if(target STREQUAL "${SOURCE}/${entry}")
      continue()
    endif()
    file(REMOVE "${link}")
  endif()
  file(CREATE_LINK "${SOURCE}/${entry}" "${link}" SYMBOLIC)
endforeach()
# Links to entries the repository no longer has.
file(GLOB present RELATIVE "${DEST}" "${DEST}/*")
foreach(entry ${present})
  if(IS_SYMLINK "${DEST}/${entry}" AND NOT EXISTS "${DEST}/${entry}")
    file(REMOVE "${DEST}/${entry}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${DEST}/fonts")
string(REPLACE "|" ";" FONTS "${FONTS}")
foreach(font ${FONTS})
  get_filename_component(name "${font}" NAME)
  if(EXISTS "${font}")
    file(COPY_FILE "${font}" "${DEST}/fonts/${name}" ONLY_IF_DIFFERENT)
  else()
    message(WARNING "${font} is missing (install the package fonts-dejavu-core): the build's content has no copy of it")
  endif()
endforeach()
if(EXISTS "${LICENCE}")
  file(COPY_FILE "${LICENCE}" "${DEST}/fonts/COPYRIGHT" ONLY_IF_DIFFERENT)
endif()
