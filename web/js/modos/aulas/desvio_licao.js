// The detour: a line typed in Entrada during a lesson starts a typed
// session from the lesson's tree as it stands, and "Voltar à aula" brings
// the lesson back at the step it was left at.  The position left is the
// page's state (estado.js: `desvio`, `desviando`), dispatched from here.

import { em_passos, em_desvio } from '../../estado/estado.js';
import { monta_prefixo_desvio } from './prefixo_desvio.js';

// `vida` is the lesson's life (sessao_licao.js); `ao_mudou()` is told once
// the detour starts or ends.
export function cria_desvio_licao({ vida, sessoes, cursor, loja, interativo, entrada, voltar, ao_mudou }) {
  const estado = () => loja.estado();

  // A line typed during the lesson: a typed session from the tree the
  // lesson shows, the line typed into it.
  async function desvia(linha) {
    const l = vida.licao();
    if (!l || !em_passos(estado())) return;
    const p = estado().cursor;
    const { prefixo, linhas } = monta_prefixo_desvio(l.bytes, p, (k) => p.traco.entrada(k).entrada[1]);
    loja.despacha({ tipo: 'desvio_pedido', posicao: p });
    try {
      await interativo.desvia(prefixo, linhas, linha);
    } finally {
      if (vida.licao() === l) loja.despacha({ tipo: 'desvio_feito' });
    }
    ao_mudou();
  }

  function volta() {
    const l = vida.licao();
    const desvio = estado().licao?.desvio;
    if (!desvio || !l?.atual) return;
    const { k, j } = desvio;
    loja.despacha({ tipo: 'desvio_encerrado' });
    vida.solta_alvo();
    sessoes.retoma(l.atual);
    entrada.disabled = false;
    cursor.vai(k, j);
    ao_mudou();
  }

  voltar.addEventListener('click', volta);

  return {
    desvia,
    volta,
    // "Voltar à aula" is there only over a detour.
    desenha: (e) => {
      voltar.hidden = !em_desvio(e);
    },
  };
}
