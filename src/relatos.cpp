#include "relatos.h"

#define AVL_NOME_TEXTO(nome) #nome ","
const char nomes_eventos[] = AVL_EVENTOS(AVL_NOME_TEXTO);
const char nomes_giros[] = AVL_GIROS(AVL_NOME_TEXTO);
const char nomes_vistas[] = AVL_VISTAS(AVL_NOME_TEXTO);
#undef AVL_NOME_TEXTO
