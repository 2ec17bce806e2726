// Copiar link never hands out a link that could not be opened again.  A
// link once held a compressible 17 MiB lesson, which the page opening it
// refused ("a entrada passaria de 16 MiB"), so that the lesson was lost; and
// one past 32 KiB characters would be cut on its way (an address bar, mail,
// chat, another browser).  Each case opens
// a lesson from a file and presses Copiar link: past a limit the page says
// why and leaves the address alone; at the limit the link opens the same
// lesson in another tab.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, abre_roteiro, botao, confere_sem_erros, espera_longa, gerador, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const mib = 1024 * 1024;

// One command, then blank lines up to `tamanho` bytes: it compresses to
// almost nothing.
const compressivel = (tamanho) => {
  const b = Buffer.alloc(tamanho, 0x0a);
  b.write('i 1\n');
  return b;
};
// Bytes that do not compress: the link is a third longer than the lesson.
const incompressivel = (tamanho) => {
  const proximo = gerador(24);
  const b = Buffer.alloc(tamanho);
  for (let i = 0; i < tamanho; i++) b[i] = proximo() & 0xff;
  return b;
};

async function copia(pagina) {
  await pagina.locator('#aviso-link').evaluate((e) => { e.textContent = ''; });
  await botao(pagina, 'Copiar link').click();
  await pagina.locator('#aviso-link').filter({ hasText: /link/i }).waitFor({ timeout: espera_longa });
  return pagina.locator('#aviso-link').textContent();
}

const casos = [
  { nome: 'a compressible lesson of 17 MiB', bytes: compressivel(17 * mib), motivo: /a entrada tem 17 MiB, e um link guarda no máximo 16 MiB/ },
  { nome: 'a lesson of 16 MiB and one byte', bytes: compressivel(16 * mib + 1), motivo: /um link guarda no máximo 16 MiB/ },
  { nome: 'a lesson whose link passes 2 MiB characters', bytes: incompressivel(1.6 * mib), motivo: /o link teria [\d.]+ caracteres, e um link de mais de 32\.768 não passa inteiro/ },
  { nome: 'a lesson of exactly 16 MiB', bytes: compressivel(16 * mib), motivo: null },
];

describe('Copiar link refuses what it could not rebuild', () => {
  for (const caso of casos) {
    test(caso.nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        await abre_roteiro(pagina, 'grande.txt', caso.bytes);
        const aviso = await copia(pagina);
        if (caso.motivo) {
          assert.match(aviso, /^O link não foi criado: /);
          assert.match(aviso, caso.motivo);
          assert.equal(new URL(pagina.url()).hash, '', 'the address is left alone');
        } else {
          assert.doesNotMatch(aviso, /não foi criado/);
          const endereco = pagina.url();
          assert.match(new URL(endereco).hash, /^#aula=[A-Za-z0-9_-]+&passo=0(&velocidade=\d)?$/);
          // Opened in another tab, the link gives the same lesson back.
          const outra = await contexto.newPage();
          await outra.goto(endereco);
          await outra.waitForFunction(
            (n) => document.getElementById('arquivo-aberto')?.textContent.includes(`${n} bytes`) &&
              document.getElementById('principal')?.dataset.estado === 'pausa',
            caso.bytes.length.toLocaleString('pt-BR'), { timeout: espera_longa, polling: 100 });
          assert.equal(await outra.locator('#aviso').textContent(), '');
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
