# The core as it stood before its walks became iterative, taken from the
# project's history and linked beside today's with every symbol it defines
# renamed to start with `anterior_`: the answer key of the differential
# tests and of the differential fuzz target.  It keeps its own globals, its
# recursion and its node cap (a few thousand nodes on the main thread's
# stack, fewer under sanitizers), which the inputs given to it stay below.
#
# avl_nucleo_anterior(<target>) defines the imported library <target>, or
# leaves it undefined, with a message, where the history is missing (a
# shallow clone, an exported tarball).

set(AVL_COMMIT_ANTERIOR f6e43e1)

function(avl_nucleo_anterior alvo)
  set(pasta ${CMAKE_BINARY_DIR}/anterior)
  set(fontes arvore.cpp arvore.h console.cpp console.h limite_pilha.cpp nodos.cpp nodos.h
             relatos.cpp relatos.h sessao.cpp sessao.h)
  find_package(Git QUIET)
  find_program(AVL_NM NAMES nm llvm-nm)
  find_program(AVL_OBJCOPY NAMES objcopy llvm-objcopy)
  if(NOT GIT_FOUND OR NOT AVL_NM OR NOT AVL_OBJCOPY)
    message(STATUS "git, nm or objcopy missing: no differential tests against the earlier core")
    return()
  endif()
  file(MAKE_DIRECTORY ${pasta}/src)
  set(arquivos)
  foreach(fonte IN LISTS fontes)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} show ${AVL_COMMIT_ANTERIOR}:src/${fonte}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE texto RESULT_VARIABLE estado ERROR_QUIET)
    if(NOT estado EQUAL 0)
      if("$ENV{CI}" STREQUAL "true")
        message(SEND_ERROR "commit ${AVL_COMMIT_ANTERIOR} is not in this clone: "
                           "the differential tests need the project's history")
      else()
        message(STATUS "commit ${AVL_COMMIT_ANTERIOR} is not in this clone: "
                       "no differential tests against the earlier core")
      endif()
      return()
    endif()
    # Written through a copy so that an unchanged file keeps its time stamp.
    file(WRITE ${pasta}/novo/${fonte} "${texto}")
    configure_file(${pasta}/novo/${fonte} ${pasta}/src/${fonte} COPYONLY)
    if(fonte MATCHES "\\.cpp$")
      list(APPEND arquivos ${pasta}/src/${fonte})
    endif()
  endforeach()

  add_library(${alvo}_bruto STATIC ${arquivos})
  target_include_directories(${alvo}_bruto PRIVATE ${pasta}/src)
  set(renomeado ${pasta}/libavl_anterior.a)
  add_custom_command(
    OUTPUT ${renomeado}
    COMMAND sh -c "'${AVL_NM}' -g --defined-only \"$1\" | awk 'NF == 3 { print $3, \"anterior_\" $3 }' | sort -u > \"$2.nomes\" && '${AVL_OBJCOPY}' --redefine-syms=\"$2.nomes\" \"$1\" \"$2\""
            renomeia $<TARGET_FILE:${alvo}_bruto> ${renomeado}
    DEPENDS ${alvo}_bruto
    VERBATIM)
  add_custom_target(${alvo}_renomeado DEPENDS ${renomeado})
  add_library(${alvo} STATIC IMPORTED GLOBAL)
  set_target_properties(${alvo} PROPERTIES IMPORTED_LOCATION ${renomeado})
  add_dependencies(${alvo} ${alvo}_renomeado)
endfunction()
