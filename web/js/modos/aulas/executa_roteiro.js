// Executar: the lesson run whole, as `avl < roteiro` would, its session
// traced and shown from the trace at its end.  It takes the place of the
// lesson stepped, if any.

import { fonte_corrida } from '../../motor/sessoes.js';
import { separa_legendas } from './legendas.js';

// `vida` is the lesson's life (sessao_licao.js); `ao_mudou()` is told as the
// run starts and once the session ends.
export function cria_executa_roteiro({ vida, sessoes, principal, entrada, aviso, ao_mudou }) {
  return async function executa(original) {
    const bytes = separa_legendas(original).limpos;
    vida.troca_licao(null, { tipo: 'roteiro_executado', original });
    ao_mudou();
    entrada.disabled = true;
    sessoes.muda_estado('executando');
    const t0 = performance.now();
    delete principal.dataset.msMotor;
    delete principal.dataset.msTela;
    await sessoes.nova_sessao({
      modo: 'roteiro',
      fonte: fonte_corrida(bytes, bytes.length, 1 << 16),
      ouvir: false,
      traco: true,
      visto_no_fim: true,
      t0,
      ao_encerrar: () => {
        entrada.disabled = true;
        aviso.textContent = 'Fim do roteiro: a sessão foi encerrada. Pressione Reiniciar para voltar ao console, ' +
          'ou Executar para rodar o roteiro de novo.';
        ao_mudou();
      },
    });
  };
}
