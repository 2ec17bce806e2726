// The queue of frames between the engine and the drawing.  The engine never
// waits for the drawing: each command's frames are queued as soon as the
// command is done, and shown one after another, at the chosen pace or, with
// "Passo a passo", one per press of "Passo".

import { mensagem_de } from '../nucleo/modelo.js';

// Pause after each step, by the speed control's position (slowest first).
export const pausas_ms = [1600, 900, 450, 200, 0];
const maximo_na_fila = 20000;
// More frames than this waiting, with no one stepping through them, and the
// player jumps to the newest tree instead of showing each in turn.
const maximo_tocado = 40;
const giros_simples = { esquerda_direita: ['esquerda', 'direita'], direita_esquerda: ['direita', 'esquerda'] };

// A task of its own for the next frame, so that the browser takes clicks and
// paints between two frames.
const respira = () => new Promise((pronto) => setTimeout(pronto, 0));

const escreve_fb = (fb) => (fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
const giro_por_extenso = {
  direita: 'simples à direita',
  esquerda: 'simples à esquerda',
  esquerda_direita: 'dupla esquerda-direita',
  direita_esquerda: 'dupla direita-esquerda',
};

// What a step says, in a line under the drawing.
export function explica(relato) {
  switch (relato.tipo) {
    case 'criado': return `Novo nó ${relato.valor}, com fb 0.`;
    case 'repetido': return `${relato.valor} já está na árvore.`;
    case 'sem_memoria': return 'Não há lugar para mais um nó: a árvore chegou ao limite de nós.';
    case 'examinado': {
      const lado = relato.fb_depois < relato.fb_antes ? 'esquerda' : 'direita';
      const texto = `Nó ${relato.valor}: a subárvore da ${lado} cresceu; fb ${escreve_fb(relato.fb_antes)} → ${escreve_fb(relato.fb_depois)}.`;
      if (relato.fb_depois < -1 || relato.fb_depois > 1) return `${texto} Desbalanceado: é preciso girar.`;
      if (relato.fb_depois === 0) return `${texto} A altura não mudou: a atualização para aqui.`;
      return texto;
    }
    case 'rotacao': {
      const giro = `Rotação ${giro_por_extenso[relato.giro]} no nó ${relato.valor}`;
      if (relato.parte === undefined) return `${giro}.`;
      // A double rotation, told as its two single ones.
      const [primeira, segunda] = giros_simples[relato.giro];
      if (relato.parte === 1)
        return `${giro}, parte 1 de 2: rotação simples à ${primeira} no filho ${relato.valor_filho}; ` +
          `${relato.valor_topo} sobe para o lugar de ${relato.valor_filho}. Os fatores ainda não mudam.`;
      return `${giro}, parte 2 de 2: rotação simples à ${segunda} no nó ${relato.valor}; ` +
        `${relato.valor_topo} sobe para o lugar de ${relato.valor}.`;
    }
    case 'balanceado': return `Fim do balanceamento: ${relato.valor} é a nova raiz da subárvore e guarda fb 0.`;
    case 'removido': return `O nó que guardava ${relato.valor} sai da árvore.`;
    case 'recebe_valor': return `O nó fica no lugar e recebe ${relato.valor}, o maior valor da subárvore da esquerda.`;
    case 'ausente': return `${relato.valor} não está na árvore.`;
    case 'limpeza': return 'Todos os nós foram retirados.';
    default: return '';
  }
}

export function cria_reprodutor({ desenho, tela, ao_mudar = () => {} }) {
  let fila = [];
  let tocando = false;
  let passo_a_passo = false;
  let pausa = pausas_ms[2];
  let espera = null;
  let dorme_agora = null;
  let comando_da_linha = null; // the command whose step the line tells
  const movimento = window.matchMedia('(prefers-reduced-motion: reduce)');
  const linha = document.getElementById('passo-atual');

  const duracao = () => (movimento.matches ? 0 : Math.min(600, Math.max(150, pausa)));

  const mostra = (quadro, instantaneo = false) => {
    // Stepping shows the console's lines only as far as the step shown.
    if (passo_a_passo && quadro.ate !== undefined) tela.libera(quadro.ate);
    desenho.mostra(quadro, instantaneo ? 0 : duracao());
    const r = quadro.relato;
    const mensagem = r ? mensagem_de(r) : null;
    tela.destaca(mensagem ? r.posicao - 1 : null, mensagem ? mensagem.length : 0);
    // The line tells the step on screen; a command's tree shown with none of
    // its steps (a view, or steps skipped at full pace) has no step to tell.
    // A frame that is no step of the engine's (the practice's rotation by
    // hand) says what it shows itself.
    if (quadro.linha !== undefined) {
      linha.textContent = quadro.linha;
      comando_da_linha = null;
    } else if (r) {
      linha.textContent = explica(r);
      comando_da_linha = quadro.comando;
    } else if (quadro.final && quadro.comando !== comando_da_linha) {
      linha.textContent = '';
      comando_da_linha = null;
    }
  };

  const aguarda = () =>
    new Promise((segue) => {
      if (passo_a_passo) {
        espera = segue;
        ao_mudar();
      } else if (pausa > 0) {
        const t = setTimeout(segue, pausa);
        dorme_agora = () => {
          clearTimeout(t);
          segue();
        };
      } else {
        segue();
      }
    });

  // Shows the queue's frames in turn.  Unless someone steps through them,
  // at full pace or when too many wait, it goes straight to the newest tree
  // (the queue always ends with a command's final frame); and it yields
  // after each frame, so that no task holds the browser for long.
  const ao_parar = []; // who waits for the queue to be shown
  const toca = async () => {
    tocando = true;
    desenho.ocupado(true);
    while (fila.length > 0) {
      if (!passo_a_passo && (pausa === 0 || fila.length > maximo_tocado)) fila = fila.slice(-1);
      const quadro = fila.shift();
      mostra(quadro);
      if (quadro.final) {
        if (fila.length > 0) await respira();
        continue;
      }
      await aguarda();
      espera = null;
      dorme_agora = null;
      ao_mudar();
    }
    tocando = false;
    desenho.ocupado(false);
    for (const parou of ao_parar.splice(0)) parou();
    ao_mudar();
  };

  // With no pause and no stepping, only the newest tree matters: it is drawn
  // once per animation frame, however many commands came meanwhile.
  let ultimo_final = null;
  const desenha_ultimo = () => {
    const quadro = ultimo_final;
    ultimo_final = null;
    if (quadro && fila.length === 0 && !tocando) {
      mostra(quadro);
      desenho.ocupado(false);
    }
  };

  return {
    recebe(quadros) {
      if (!passo_a_passo && pausa === 0 && fila.length === 0 && !tocando) {
        const final = quadros.filter((q) => q.final).at(-1);
        if (final) {
          if (ultimo_final === null) requestAnimationFrame(desenha_ultimo);
          ultimo_final = final;
          desenho.ocupado(true);
          return;
        }
      }
      if (fila.length + quadros.length > maximo_na_fila) {
        // Too far behind to show every step: keep the last tree.
        fila = [];
        quadros = quadros.filter((q) => q.final).slice(-1);
      }
      fila.push(...quadros);
      if (!tocando) toca();
    },
    // Drops what is queued and shows this frame at once.
    salta(quadro) {
      fila = [];
      ultimo_final = null;
      const segue = espera ?? dorme_agora;
      espera = null;
      dorme_agora = null;
      if (segue) segue();
      tela.libera(tela.escritos());
      mostra(quadro, true);
      linha.textContent = '';
      if (!tocando) desenho.ocupado(false);
    },
    passo() {
      if (espera) {
        const segue = espera;
        espera = null;
        segue();
      }
    },
    esperando: () => espera !== null,
    ocupado: () => tocando,
    // Resolves once the queue has been shown to its end.
    parado: () => (tocando ? new Promise((parou) => ao_parar.push(parou)) : Promise.resolve()),
    define_passo_a_passo(ligado) {
      passo_a_passo = ligado;
      tela.segura(ligado);
      if (!ligado) this.passo();
    },
    define_pausa(ms) {
      pausa = ms;
    },
  };
}
