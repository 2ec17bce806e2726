# Run at install time (install(CODE) in CMakeLists.txt), once the prefix is
# known: `cmake --install --prefix P` chooses it then, after configuring, so
# the menu entry and its launcher are written and installed here, naming the page and the
# launcher where this install puts them.  CPack installs with DESTDIR set
# (CPACK_SET_DESTDIR), so that the prefix here is the package's, /usr.
#
# Given: AVL_FONTE (the source folder), AVL_SAIDA (a folder of the build to
# write the two files in before they are installed), AVL_DATADIR and AVL_LIBEXECDIR (GNUInstallDirs' folders, relative
# to the prefix or absolute).

function(caminho_instalado pasta resultado)
  if(IS_ABSOLUTE "${pasta}")
    set(${resultado} "${pasta}" PARENT_SCOPE)
  else()
    set(${resultado} "${CMAKE_INSTALL_PREFIX}/${pasta}" PARENT_SCOPE)
  endif()
endfunction()

caminho_instalado("${AVL_DATADIR}" _dados)
caminho_instalado("${AVL_LIBEXECDIR}" _libexec)
set(AVL_PAGINA_INSTALADA "${_dados}/avl/pagina")
set(AVL_ABRE_PAGINA "${_libexec}/avl/abre_pagina")
# The menu entry's Exec key quotes a path that has a space, as the desktop
# entry format asks; a quote, a backslash, a dollar sign, a
# backquote or a percent sign would need escapes of their own, there or in
# the launcher, so such a prefix is refused rather than written wrong.
string(FIND "${AVL_ABRE_PAGINA}${AVL_PAGINA_INSTALADA}" "\\" _barra)
if(_barra GREATER -1 OR "${AVL_ABRE_PAGINA}${AVL_PAGINA_INSTALADA}" MATCHES "[\"'`$%]")
  message(FATAL_ERROR "the install prefix ${CMAKE_INSTALL_PREFIX} has a quote, a backslash, a dollar "
                      "sign, a backquote or a percent sign, which the menu entry cannot name")
endif()
if(AVL_ABRE_PAGINA MATCHES " ")
  set(AVL_EXEC "\"${AVL_ABRE_PAGINA}\"")
else()
  set(AVL_EXEC "${AVL_ABRE_PAGINA}")
endif()
# A folder of each destination's own, so that installs to two prefixes at
# once (the tests and CPack) never read each other's files.
string(MD5 _destino "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(_saida "${AVL_SAIDA}/${_destino}")
configure_file("${AVL_FONTE}/pacote/abre_pagina.in" "${_saida}/abre_pagina" @ONLY)
configure_file("${AVL_FONTE}/pacote/avl.desktop.in" "${_saida}/avl.desktop" @ONLY)
# file(INSTALL) puts DESTDIR in front and records both in the manifest.
file(INSTALL DESTINATION "${_libexec}/avl" TYPE PROGRAM FILES "${_saida}/abre_pagina")
file(INSTALL DESTINATION "${_dados}/applications" TYPE FILE FILES "${_saida}/avl.desktop")
