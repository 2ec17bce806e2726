// The page's cap on nodes, checked against the browser at hand.
//
// The engine states a fixed cap, chosen with a wide margin below the stack
// that Chromium gives a fresh page.  Before the first session, a throwaway
// session builds a chain as deep as the cap and runs every deep walk on it:
// insertion and removal at the bottom, the views (with the output call at
// the deepest line), the walk the drawing reads, and the clear.  If the
// browser cannot take that, the cap is halved until it can.

import { abre_sessao } from './motor.js';

const menor_limite = 64;
const codifica = new TextEncoder();

// A script that leaves a chain `niveis` levels deep, -(niveis - 1) at the top
// and 0 at the bottom: removal does not rebalance, so each `i -k`, `d -k`,
// `i -k` puts -k on top of the chain.
export function roteiro_corrente(niveis) {
  const partes = [];
  for (let k = 0; k < niveis; k++) partes.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  return partes.join('');
}

// Whether a session with this cap gets through a chain as deep as the cap.
async function aguenta(limite) {
  const fases = [
    codifica.encode(roteiro_corrente(limite - 1) + 'i 1\n'),
    codifica.encode('m\nd 1\nd 0\ni 0\nl\nf\n'),
  ];
  let fase = 0;
  let pos = 0;
  let sessao = null;
  try {
    sessao = await abre_sessao({
      ouvir: true,
      limite,
      fonte: async (tamanho) => {
        if (fase < fases.length && pos === fases[fase].length) {
          fase++;
          pos = 0;
          // The chain is built: read it as the drawing does.
          sessao.tira_relatos();
          sessao.le_arvore();
        }
        if (fase === fases.length) return new Uint8Array(0);
        const pedaco = fases[fase].subarray(pos, pos + tamanho);
        pos += pedaco.length;
        return pedaco;
      },
      saida: () => {},
    });
    await sessao.executa();
    return true;
  } catch {
    return false;
  }
}

// The largest cap, from `limite` down by halves, that this browser takes.
export async function verifica_limite(limite) {
  while (limite > menor_limite && !(await aguenta(limite))) limite = Math.floor(limite / 2);
  return limite;
}
