# What the build-time generators (sounds, pictures) share.

# A generator is a build tool: optimised and without sanitizers whatever the
# build type, so it runs in seconds even in a Debug/ASan build. Call it in the
# generator's own folder before its target is made.
macro(generador_sin_sanitizers)
  get_directory_property(_opciones COMPILE_OPTIONS)
  list(FILTER _opciones EXCLUDE REGEX "^-fsanitize|^-fno-sanitize|^-fno-omit-frame-pointer")
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_opciones}")
  get_directory_property(_enlace LINK_OPTIONS)
  list(FILTER _enlace EXCLUDE REGEX "^-fsanitize")
  set_directory_properties(PROPERTIES LINK_OPTIONS "${_enlace}")
endmacro()

# One build step per output, so Ninja runs them in parallel and a rebuild of
# the generator redoes them all. `pares` is a list "name path name path ..."
# (path under `carpeta`, a folder of the build's package, never the source
# tree); the output files are returned in `salidas`.
function(generar_archivos herramienta carpeta pares verbo salidas)
  set(archivos)
  list(LENGTH pares n)
  math(EXPR ultimo "${n} - 1")
  foreach(i RANGE 0 ${ultimo} 2)
    math(EXPR j "${i} + 1")
    list(GET pares ${i} nombre)
    list(GET pares ${j} ruta)
    set(salida ${carpeta}/${ruta})
    get_filename_component(carpeta_salida ${salida} DIRECTORY)
    add_custom_command(
      OUTPUT ${salida}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${carpeta_salida}
      COMMAND ${herramienta} ${nombre} ${salida}
      DEPENDS ${herramienta}
      COMMENT "${verbo} ${ruta}"
      VERBATIM)
    list(APPEND archivos ${salida})
  endforeach()
  set(${salidas} ${archivos} PARENT_SCOPE)
endfunction()
