// Salvar roteiro and Salvar entrada, for every lesson of the library.
// - Salvar roteiro downloads the lesson as written, captions included
//   (roteiro.txt): what Roteiro holds.
// - Salvar entrada downloads its input alone (roteiro-entrada.txt): the
//   native program run on that file prints exactly what Executar shows.
//   A caption's letters are commands to the program, so for a lesson with
//   captions the two files differ and only this one runs in a terminal.
// - The hint beside the buttons names both files and says which one
//   `avl <` runs.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, banner, botao, confere_fim, confere_sem_erros, espera_console, espera_longa, executa_nativo, pagina_do_grupo,
  prompt, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const lista_licoes = (pagina) => pagina.getByRole('combobox', { name: 'Lições' });

async function baixado(pagina, nome_botao) {
  const [download] = await Promise.all([pagina.waitForEvent('download', { timeout: espera_longa }),
    botao(pagina, nome_botao).click()]);
  const partes = [];
  for await (const parte of await download.createReadStream()) partes.push(parte);
  return { nome: download.suggestedFilename(), bytes: Buffer.concat(partes) };
}

const sem_legendas = (texto) => texto.split('\n').filter((l) => !l.startsWith('#')).join('\n');

describe('Salvar roteiro and Salvar entrada', () => {
  const aberta = pagina_do_grupo(navegador, { acceptDownloads: true });

  test('the hint says which file is the lesson and which one avl runs', async () => {
    const { pagina } = aberta;
    const dica = await pagina.locator('#dica-salvar-roteiro').textContent();
    assert.match(dica, /Salvar roteiro[^.]*legendas[^.]*roteiro\.txt/);
    assert.match(dica, /Salvar entrada[^.]*sem as linhas de legenda[^:]*roteiro-entrada\.txt: avl < roteiro-entrada\.txt/);
    assert.ok(await pagina.locator('#dica-salvar-roteiro').isVisible(), 'the hint is on screen');
  });

  // Each lesson in a page of its own: in one page that saved file after
  // file, Chromium now and then started no download for a click (seen once
  // in about twenty; the cause is not pinned down), which is not what is
  // checked here.
  test('for every library lesson, avl < the input alone prints what Executar shows', async () => {
    const opcoes = await lista_licoes(aberta.pagina).locator('option').evaluateAll((os) =>
      os.filter((o) => o.value !== '').map((o) => ({ valor: o.value, titulo: o.textContent })));
    assert.ok(opcoes.length > 0, 'the library has lessons');
    let com_legendas = 0;
    for (const { valor, titulo } of opcoes) {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), { acceptDownloads: true });
      try {
        await lista_licoes(pagina).selectOption(valor);
        await espera_console(pagina, banner + prompt, { estado: 'pausa', rotulo: `${titulo}: opened` });
        const licao = await roteiro_da(pagina).inputValue();
        const roteiro = await baixado(pagina, 'Salvar roteiro');
        assert.equal(roteiro.nome, 'roteiro.txt');
        assert.deepEqual(roteiro.bytes, Buffer.from(licao, 'utf8'), `${titulo}: Salvar roteiro is the lesson as written`);
        const entrada = await baixado(pagina, 'Salvar entrada');
        assert.equal(entrada.nome, 'roteiro-entrada.txt');
        assert.deepEqual(entrada.bytes, Buffer.from(sem_legendas(licao), 'utf8'),
          `${titulo}: the input has no caption line`);
        if (licao.split('\n').some((l) => l.startsWith('#'))) com_legendas++;
        await botao(pagina, 'Executar').click();
        await confere_fim(pagina, executa_nativo(entrada.bytes), `${titulo}: avl < roteiro-entrada.txt against Executar`);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    }
    assert.ok(com_legendas > 0, 'some lessons have captions, where the two files differ');
  });
});
