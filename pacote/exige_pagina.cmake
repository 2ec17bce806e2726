# Run by CPack once the files to package are staged, before it packages
# them: a package without the page is never made.  The page is installed
# only if `make web` has built it (the install rule is optional, so that a
# build without Emscripten still installs), hence the check here.
file(GLOB_RECURSE _paginas "${CPACK_TEMPORARY_DIRECTORY}/index.html")
list(FILTER _paginas INCLUDE REGEX "/share/avl/pagina/index\\.html$")
if(NOT _paginas)
  message(FATAL_ERROR "the page is not built (build/pagina/index.html is missing): "
                      "run `make web`, or `make deb`, which builds it; the package is not made without it")
endif()
