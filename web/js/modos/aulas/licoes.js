// Lessons: a prepared text of commands, typed into Roteiro, opened from a
// file or pasted.  Executar runs it whole, as `avl < roteiro` would; a lesson
// opened starts at once, showing the banner and the first prompt, and then
// Próximo and Anterior move the page's one cursor (cursor.js) over it.
// Beside it, a counter says which command and which step this is, and the
// lesson's lines show which comes next.
//
// A lesson opened is run whole at once, fed to the engine in whole chunks,
// and kept as a trace of its commands (traco.js): how many commands it has
// is the trace's length, and every step, back or forth, is a move of the
// cursor over what the trace holds.
//
// Lines that start with "#" are captions (legendas.js): the engine never
// reads them, and stepping shows the one it has reached above the drawing.
//
// During a lesson, a line typed in Entrada starts a detour: a typed session
// from the lesson's tree as it stands.  "Voltar à aula" brings the lesson
// back at its step.
//
// What the lesson is, where it opens, and the detour are the page's state
// (estado/estado.js), each part dispatched from its own module: the
// lesson's life, opening and being brought to its position, is
// sessao_licao.js; stepping passos_licao.js; the detour desvio_licao.js;
// Executar executa_roteiro.js; an edit of Roteiro under the lesson
// segue_edicao.js (where it stands after it, edicao_licao.js).  Where a
// lesson comes from is fonte_licao.js, its panel painel_licao.js.  This
// module puts them together and draws the lesson's views.

import { cria_painel_licao } from './painel_licao.js';
import { cria_fonte_licao } from './fonte_licao.js';
import { cria_sessao_licao } from './sessao_licao.js';
import { cria_passos_licao } from './passos_licao.js';
import { cria_desvio_licao } from './desvio_licao.js';
import { cria_executa_roteiro } from './executa_roteiro.js';
import { cria_segue_edicao } from './segue_edicao.js';
import { em_passos } from '../../estado/estado.js';

// `ao_mudar()` is told whenever the lesson on screen or its step changes.
export function cria_licoes({
  sessoes, cursor, interativo, principal, loja, elementos, ao_mudar = () => {}, ajusta_legenda,
}) {
  const {
    roteiro, executar, proximo, anterior, arquivo, arquivo_aberto, inicio_colado, progresso, vista, entrada, aviso,
    legenda, voltar, fim_aula,
  } = elementos;

  const painel = cria_painel_licao({ progresso, vista, fim_aula, legenda, ajusta_legenda });
  const vida = cria_sessao_licao({ sessoes, cursor, loja, entrada, aviso, ao_mudou: () => atualiza() });
  const edicao = cria_segue_edicao({
    vida, cursor, loja, texto_do_roteiro: () => fonte.texto(), ao_mudou: () => atualiza(),
  });

  // Where the lesson comes from: Roteiro, a file, a paste.  One opened
  // whole (a file, a large paste) opens at once, as a new lesson.
  const fonte = cria_fonte_licao({
    roteiro, arquivo, arquivo_aberto, inicio_colado,
    ao_abrir: (bytes) => {
      edicao.esquece();
      vida.abre(bytes);
    },
    ao_editar: edicao.ao_editar,
  });
  const passos = cria_passos_licao({
    vida, sessoes, cursor, loja, le_roteiro: fonte.le_roteiro, proximo, anterior, aviso,
  });
  const desvio = cria_desvio_licao({
    vida, sessoes, cursor, loja, interativo, entrada, voltar, ao_mudou: () => atualiza(),
  });
  const executa_roteiro = cria_executa_roteiro({
    vida, sessoes, principal, entrada, aviso, ao_mudou: () => atualiza(),
  });

  // The buttons and the lesson's panel, drawn from the page's state.
  function desenha() {
    const e = loja.estado();
    const em_aula = em_passos(e);
    passos.desenha(e);
    desvio.desenha(e);
    if (em_aula) principal.dataset.licao = '';
    else delete principal.dataset.licao;
    painel.mostra(em_aula ? vida.licao() : null, e.cursor);
  }

  // Draws, and with `avisar` (the lesson's own state changed) tells
  // ao_mudar; a session of another mode taking the screen only changes
  // what is shown.
  function atualiza(avisar = true) {
    desenha();
    if (avisar) ao_mudar();
  }

  // The lesson's panel follows the console: once another mode's session
  // has the screen, the counter no longer stands.
  loja.assina((e, anterior) => {
    if (e.sessao !== null && e.sessao.numero !== anterior.sessao?.numero && e.sessao.modo !== 'passos') atualiza(false);
  });

  // The cursor moved: the lesson's views follow.
  loja.assina((e, anterior) => {
    if (e.cursor === anterior.cursor) return;
    const p = e.cursor;
    atualiza(p.traco !== null && p.traco === vida.licao()?.atual?.traco);
  });

  // A step taken, or another lesson, ends the edit of Roteiro under way.
  function passo_seguinte(abrir = false) {
    edicao.esquece();
    return passos.passo_seguinte(abrir);
  }
  function passo_anterior() {
    edicao.esquece();
    passos.passo_anterior();
  }
  async function executa(original = fonte.le_roteiro()) {
    edicao.esquece();
    await executa_roteiro(original);
    ao_mudar();
  }

  executar.addEventListener('click', () => executa());
  proximo.addEventListener('click', () => passo_seguinte(true));
  anterior.addEventListener('click', passo_anterior);

  return {
    // The lesson as the engine gets it now: what Executar and Próximo use.
    le_roteiro: fonte.le_roteiro,
    desvia: desvio.desvia,
    volta: desvio.volta,
    passo_seguinte,
    passo_anterior,
    // Forgets the lesson being stepped (Reiniciar).
    fecha() {
      edicao.esquece();
      vida.troca_licao(null, { tipo: 'licao_fechada' });
      atualiza();
    },
    // Puts a lesson into Roteiro and opens it, at command `passo` (0 unless
    // told) and step `etapa`, or with passo 'fim' runs it whole, as
    // Executar does.
    async carrega(bytes, { descricao = 'Roteiro', passo = 0, etapa = null } = {}) {
      edicao.esquece();
      fonte.poe_no_roteiro(bytes, descricao);
      if (passo === 'fim') return executa(bytes);
      return vida.abre(bytes, passo, etapa);
    },
    // Resolves once the lesson on screen has its trace up to where it is to
    // stand.
    espera: vida.espera_sessao,
  };
}
