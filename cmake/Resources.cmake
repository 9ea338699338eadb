# ps_add_resources(TARGET BUNDLE PREFIX prefix BASE dir [PLAIN] FILES file...)
# Adds a bundle of built-in resources to TARGET, with its index: the file ":/res/index/BUNDLE",
# one line "<file name in lower case> <resource path>" a resource, by which the program finds a
# resource by name without listing the whole tree. File names must differ without regard to
# case, within the bundle and from those of the target's other bundles, and be printable ASCII
# without blanks. PLAIN stores the files as they are, so that reading one takes no unpacking and no copy.
function(ps_add_resources target bundle)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PLAIN" "PREFIX;BASE" "FILES")
  get_filename_component(base "${arg_BASE}" ABSOLUTE)
  string(REGEX REPLACE "/$" "" prefix "${arg_PREFIX}")
  set(lines)
  # Names must differ across all the bundles of a target too.
  get_property(names TARGET ${target} PROPERTY PS_RESOURCE_NAMES)
  foreach(file IN LISTS arg_FILES)
    get_filename_component(absolute "${file}" ABSOLUTE)
    get_source_file_property(alias "${file}" QT_RESOURCE_ALIAS)
    if(alias)
      set(path "${alias}")
    else()
      file(RELATIVE_PATH path "${base}" "${absolute}")
    endif()
    get_filename_component(name "${path}" NAME)
    # The index holds a name and a path a line, apart by a blank, and the program folds the
    # case of ASCII letters alone.
    if(NOT name MATCHES "^[!-~]+$")
      message(FATAL_ERROR "The resource name \"${name}\" is not printable ASCII without blanks")
    endif()
    string(TOLOWER "${name}" lower)
    if(lower IN_LIST names)
      message(FATAL_ERROR "Two resources of ${target} are named ${name} without regard to case")
    endif()
    list(APPEND names "${lower}")
    list(APPEND lines "${lower} :${prefix}/${path}")
  endforeach()
  set_property(TARGET ${target} PROPERTY PS_RESOURCE_NAMES "${names}")
  list(SORT lines)
  list(JOIN lines "\n" text)
  set(index "${CMAKE_CURRENT_BINARY_DIR}/${bundle}.index")
  file(CONFIGURE OUTPUT "${index}" CONTENT "${text}\n")
  set_source_files_properties("${index}" PROPERTIES QT_RESOURCE_ALIAS "index/${bundle}")
  set(options)
  if(arg_PLAIN)
    set(options OPTIONS --no-compress)
  endif()
  qt_add_resources(${target} "${bundle}" PREFIX "${prefix}/" BASE "${base}" ${options}
                   FILES ${arg_FILES})
  qt_add_resources(${target} "${bundle}_index" PREFIX "/res" OPTIONS --no-compress
                   FILES "${index}")
endfunction()
