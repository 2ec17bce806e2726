// A mode change wins or loses as a whole, whatever the timing.  Praticar
// takes a while to make its exercise; an action that comes meanwhile
// (Próximo, Reiniciar, Executar) once left the practice on with no
// exercise, or was silently undone when the exercise took the page over.
// Each case presses one control and then another 0 to 50 ms later, inside
// the page so that the delay is the page's own, and checks that the later
// action alone holds the page once the exercise is settled (data-preparando
// gone): the practice's button, panel and link, the lesson's counter and
// Anterior, Entrada and the console all agree with it.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  banner, confere_sem_erros, espera_longa, executa_nativo, pagina_do_grupo, prompt, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const atrasos_ms = [0, 5, 10, 15, 20, 30, 50];
const licao = 'i 50\ni 30\ni 70\n';

// What a mode that won leaves on screen, read in one go.
const le_tela = (pagina) => pagina.evaluate(() => {
  const el = (id) => document.getElementById(id);
  return {
    praticar: el('modo-praticar').getAttribute('aria-pressed') === 'true',
    painel: !el('praticar').hidden,
    exercicio: el('praticar').dataset.exercicio ?? null,
    hash: location.hash.startsWith('#praticar=') ? 'praticar' : location.hash,
    contador: el('progresso-aula').hidden ? null : el('progresso-aula').textContent,
    anterior: !el('anterior').disabled,
    entrada: !el('entrada').disabled,
    estado: el('principal').dataset.estado,
    console: el('console').textContent,
  };
});

// Each winner: the page's signal that it holds the page, and what it shows.
const vencedores = {
  aula: {
    pronto: () => !document.getElementById('principal').hasAttribute('data-preparando') &&
      document.getElementById('principal').dataset.estado === 'pausa' &&
      /^Aula: comando 0 de/.test(document.getElementById('progresso-aula').textContent) &&
      !document.getElementById('progresso-aula').hidden,
    confere: (t) => {
      assert.equal(t.praticar, false, 'Praticar is off');
      assert.equal(t.painel, false, 'the practice panel is hidden');
      assert.equal(t.hash, '', 'no link of an exercise');
      // The lesson opens at command 0; the total comes once it is traced.
      assert.match(t.contador, /^Aula: comando 0 de (\d+|…) · etapa 1 de 1\.$/);
      assert.equal(t.anterior, false, 'nothing before command 0');
      assert.equal(t.entrada, true, 'a line typed would start a detour');
      assert.equal(t.console, banner + prompt);
    },
  },
  roteiro: {
    pronto: () => !document.getElementById('principal').hasAttribute('data-preparando') &&
      document.getElementById('principal').dataset.estado === 'encerrada',
    confere: (t) => {
      assert.equal(t.praticar, false, 'Praticar is off');
      assert.equal(t.painel, false, 'the practice panel is hidden');
      assert.equal(t.hash, '');
      assert.equal(t.contador, null, 'no step counter');
      assert.equal(t.anterior, false);
      assert.equal(t.console, executa_nativo(licao).toString());
    },
  },
  digitado: {
    pronto: () => !document.getElementById('principal').hasAttribute('data-preparando') &&
      document.getElementById('principal').dataset.estado === 'aguardando',
    confere: (t) => {
      assert.equal(t.praticar, false, 'Praticar is off');
      assert.equal(t.painel, false, 'the practice panel is hidden');
      assert.equal(t.hash, '');
      assert.equal(t.contador, null, 'no step counter');
      assert.equal(t.anterior, false, 'Anterior is off');
      assert.equal(t.entrada, true, 'Entrada takes lines');
      assert.equal(t.console, banner + prompt);
    },
  },
  pratica: {
    pronto: () => !document.getElementById('principal').hasAttribute('data-preparando') &&
      document.getElementById('praticar').dataset.exercicio !== undefined &&
      document.getElementById('praticar').dataset.pergunta === '1',
    confere: (t) => {
      assert.equal(t.praticar, true, 'Praticar is on');
      assert.equal(t.painel, true, 'the practice panel shows');
      assert.notEqual(t.exercicio, null, 'an exercise is open');
      assert.equal(t.hash, 'praticar', 'the exercise\'s link stands');
      assert.equal(t.contador, null, 'no step counter');
      assert.equal(t.anterior, false, 'Anterior is off');
      assert.equal(t.entrada, false);
    },
  },
};

// [first control, second control, the mode that must win].
const casos = [
  ['modo-praticar', 'proximo', 'aula'],
  ['modo-praticar', 'reiniciar', 'digitado'],
  ['modo-praticar', 'executar', 'roteiro'],
  ['proximo', 'modo-praticar', 'pratica'],
  ['reiniciar', 'modo-praticar', 'pratica'],
  ['executar', 'modo-praticar', 'pratica'],
];

// Back to a fresh typed session, the practice off and settled.
async function volta_ao_inicio(pagina) {
  await pagina.evaluate(() => {
    if (document.getElementById('modo-praticar').getAttribute('aria-pressed') === 'true')
      document.getElementById('modo-praticar').click();
    else document.getElementById('reiniciar').click();
  });
  await pagina.waitForFunction(vencedores.digitado.pronto, null, { timeout: espera_longa, polling: 20 });
}

describe('a mode change wins or loses as a whole', () => {
  const aberta = pagina_do_grupo(navegador);

  for (const [primeiro, segundo, vencedor] of casos) {
    test(`${primeiro}, then ${segundo}: ${vencedor} wins`, async () => {
      const { pagina, erros } = aberta;
      await roteiro_da(pagina).fill(licao);
      for (const atraso of atrasos_ms) {
        await volta_ao_inicio(pagina);
        await pagina.evaluate(([a, b, ms]) => new Promise((feito) => {
          document.getElementById(a).click();
          setTimeout(() => {
            document.getElementById(b).click();
            // Reiniciar asks before it ends an open exercise: the learner
            // says yes at once, and the later action must still win whole.
            [...document.querySelectorAll('.confirma-reiniciar button')]
              .find((botao) => botao.textContent === 'Sair do exercício')?.click();
            feito();
          }, ms);
        }), [primeiro, segundo, atraso]);
        try {
          await pagina.waitForFunction(vencedores[vencedor].pronto, null, { timeout: espera_longa, polling: 20 });
          vencedores[vencedor].confere(await le_tela(pagina));
        } catch (erro) {
          erro.message = `${atraso} ms apart: ${erro.message}\n${JSON.stringify(await le_tela(pagina))}`;
          throw erro;
        }
      }
      confere_sem_erros(erros);
    });
  }
});
