// The teacher's lesson is kept.
// - A lesson pasted into Roteiro with Ctrl+V opens at step 0 at once, as a
//   file does: the banner and the first prompt, the counter and the first
//   caption; Copiar link then carries the lesson, and the link opens it.
// - Roteiro's text, typed and never opened, survives a reload.
// - Editing Roteiro keeps the lesson at its step while the text the step
//   has read is unchanged, and goes back to the last step that read none of
//   the change otherwise; the console is then what the native program
//   prints for the new text up to that step.
// - "Salvar roteiro" downloads what the engine would run: Roteiro's text,
//   or a file's bytes.
// - Copiar link refuses a link past 32 KiB characters, says why, and offers
//   to save the lesson instead; what the offer saves is the lesson's bytes.
// The expected console is always the native program's output for the
// lesson without its caption lines, cut at the prompt of the step.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';
import {
  abre_pagina, abre_roteiro, banner, botao, confere_sem_erros, espera_console, espera_longa, executa_nativo,
  fins_de_prompt, gerador, prompt, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

const sem_legendas = (texto) => texto.split('\n').filter((l) => !l.startsWith('#')).join('\n');
// What the console shows at step k of `texto`: the native output up to the
// end of its k-th prompt (step 0 is the banner and the first prompt).
function console_no_passo(texto, k) {
  const saida = executa_nativo(sem_legendas(texto)).toString('utf8');
  const fins = fins_de_prompt(saida);
  return saida.slice(0, fins[k]);
}

const licao = '# Uma rotação à direita\n# no 30.\ni 30\ni 20\n# O 10 faz o 30 pender: rotação.\ni 10\nm\n';
const contador = (pagina) => pagina.locator('#progresso-aula');
const legenda = (pagina) => pagina.locator('#legenda-aula');

const espera_passo = (pagina, k) =>
  contador(pagina).filter({ hasText: new RegExp(`comando ${k} de`) }).waitFor({ timeout: espera_longa });

// Puts `texto` on the clipboard and pastes it into Roteiro with Ctrl+V.
async function cola(pagina, texto) {
  await pagina.evaluate((t) => navigator.clipboard.writeText(t), texto);
  await roteiro_da(pagina).focus();
  await pagina.keyboard.press('Control+V');
}

const abre = (opcoes = {}) =>
  abre_pagina(navegador(), { permissions: ['clipboard-read', 'clipboard-write'], acceptDownloads: true, ...opcoes });

async function baixado(pagina, nome_botao) {
  const [download] = await Promise.all([pagina.waitForEvent('download', { timeout: espera_longa }),
    botao(pagina, nome_botao).click()]);
  const partes = [];
  for await (const parte of await download.createReadStream()) partes.push(parte);
  return { nome: download.suggestedFilename(), bytes: Buffer.concat(partes) };
}

async function copia_link(pagina) {
  await pagina.locator('#aviso-link').evaluate((e) => { e.textContent = ''; });
  await botao(pagina, 'Copiar link').click();
  await pagina.locator('#aviso-link').filter({ hasText: /link/i }).waitFor({ timeout: espera_longa });
  return pagina.locator('#aviso-link').textContent();
}

describe('a pasted lesson', () => {
  test('opens at step 0 at once: banner, first prompt, counter and caption', async () => {
    const { contexto, pagina, erros } = await abre();
    try {
      await cola(pagina, licao);
      await espera_console(pagina, console_no_passo(licao, 0), { estado: 'pausa', rotulo: 'pasted' });
      assert.equal(console_no_passo(licao, 0), banner + prompt);
      await espera_passo(pagina, 0);
      assert.equal(await legenda(pagina).textContent(), 'Uma rotação à direita no 30.');
      // Próximo then runs the first command, not the second.
      await botao(pagina, 'Próximo').click();
      await espera_console(pagina, console_no_passo(licao, 1), { estado: 'pausa', rotulo: 'step 1' });
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('Copiar link carries it, and the link opens it at its step', async () => {
    const { contexto, pagina, erros } = await abre();
    try {
      await cola(pagina, licao);
      await espera_passo(pagina, 0);
      await botao(pagina, 'Próximo').click();
      await espera_passo(pagina, 1);
      // The command shown whole: a link copied mid-passage would hold its
      // step too.
      await espera_console(pagina, console_no_passo(licao, 1), { estado: 'pausa', rotulo: 'step 1' });
      assert.doesNotMatch(await copia_link(pagina), /não foi criado/);
      const endereco = pagina.url();
      const [, dados, passo] = new URL(endereco).hash.match(/^#aula=([A-Za-z0-9_-]+)&passo=(\d+)(?:&velocidade=\d)?$/) ?? [];
      assert.ok(dados, `a lesson's link: ${new URL(endereco).hash.slice(0, 40)}`);
      const levada = inflateRawSync(Buffer.from(dados, 'base64url')).toString('utf8');
      assert.equal(levada, licao, 'the lesson, captions and all');
      assert.equal(passo, '1');
      const outra = await contexto.newPage();
      await outra.goto(endereco);
      await espera_console(outra, console_no_passo(licao, 1), { estado: 'pausa', rotulo: 'the link opened' });
      assert.equal(await roteiro_da(outra).inputValue(), licao);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

test('Roteiro\'s text, typed and never opened, survives a reload', async () => {
  const { contexto, pagina, erros } = await abre();
  try {
    const texto = '# ainda não aberta\ni 5\ni 6\n';
    await roteiro_da(pagina).fill(texto);
    await pagina.reload();
    await espera_console(pagina, banner + prompt, { estado: 'aguardando', rotulo: 'reloaded' });
    assert.equal(await roteiro_da(pagina).inputValue(), texto);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

describe('editing Roteiro during a lesson', () => {
  // Each case: the edit, made at step 3 of `licao` (after `i 10`), and the
  // step the lesson then stands at.
  const casos = [
    ['a command added at the end keeps the step', (t) => `${t}i 5\n`, 3],
    ['a caption changed after the step keeps the step', (t) => t.replace('m\n', '# agora a árvore\nm\n'), 3],
    ['the second command changed goes back to step 1', (t) => t.replace('i 20', 'i 25'), 1],
    ['the first line changed, a caption, goes back to step 0', (t) => t.replace('Uma rotação', 'Outra rotação'), 0],
  ];
  for (const [nome, edita, passo] of casos) {
    test(nome, async () => {
      const { contexto, pagina, erros } = await abre();
      try {
        await cola(pagina, licao);
        for (let k = 1; k <= 3; k++) {
          await espera_passo(pagina, k - 1);
          await botao(pagina, 'Próximo').click();
        }
        await espera_console(pagina, console_no_passo(licao, 3), { estado: 'pausa', rotulo: 'step 3' });
        const novo = edita(licao);
        // Typed as an edit is: the text changes by an input event.
        await roteiro_da(pagina).fill(novo);
        await espera_passo(pagina, passo);
        await espera_console(pagina, console_no_passo(novo, passo), { estado: 'pausa', rotulo: `after the edit` });
        // The lesson on screen is the new text: one more step runs it.
        await botao(pagina, 'Próximo').click();
        await espera_console(pagina, console_no_passo(novo, passo + 1), { rotulo: 'the step after' });
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

test('typing key by key at the end of Roteiro keeps the lesson at its step', async () => {
  const { contexto, pagina, erros } = await abre();
  try {
    await cola(pagina, licao);
    for (let k = 1; k <= 2; k++) {
      await espera_passo(pagina, k - 1);
      await botao(pagina, 'Próximo').click();
    }
    await espera_console(pagina, console_no_passo(licao, 2), { estado: 'pausa', rotulo: 'step 2' });
    // Each key reopens the lesson; the next comes while it is still on its
    // way back to step 2.
    await roteiro_da(pagina).focus();
    await pagina.keyboard.press('Control+End');
    await pagina.keyboard.type('i 40\n');
    const novo = `${licao}i 40\n`;
    assert.equal(await roteiro_da(pagina).inputValue(), novo);
    await espera_passo(pagina, 2);
    await espera_console(pagina, console_no_passo(novo, 2), { estado: 'pausa', rotulo: 'typed' });
    // Stepped to its end, the lesson runs the new command too.
    const saida = executa_nativo(sem_legendas(novo)).toString('utf8');
    const fins = fins_de_prompt(saida);
    // n counts the commands: every prompt but the last, whose command is
    // the end of the input; the last command shows the output to the end.
    const n = saida.endsWith(prompt) ? fins.length - 1 : fins.length;
    for (let k = 3; k <= n; k++) {
      await botao(pagina, 'Próximo').click();
      const fim = k === n;
      await espera_console(pagina, fim ? saida : saida.slice(0, fins[k]),
        { estado: fim ? 'encerrada' : 'pausa', rotulo: `step ${k}` });
    }
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

describe('Salvar roteiro', () => {
  test('downloads Roteiro\'s text, byte for byte', async () => {
    const { contexto, pagina, erros } = await abre();
    try {
      const texto = '# Acentos: ação, é, ü\ni 1\ni 2\nm\n';
      await roteiro_da(pagina).fill(texto);
      const { nome, bytes } = await baixado(pagina, 'Salvar roteiro');
      assert.equal(nome, 'roteiro.txt');
      assert.deepEqual(bytes, Buffer.from(texto, 'utf8'));
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('downloads a file\'s bytes as they are, CR and non-UTF-8 bytes included', async () => {
    const { contexto, pagina, erros } = await abre();
    try {
      const arquivo = Buffer.concat([Buffer.from('i 1\r\ni 2\r\n'), Buffer.from([0xe7, 0x0a]), Buffer.from('m\n')]);
      await abre_roteiro(pagina, 'aula.txt', arquivo);
      const { bytes } = await baixado(pagina, 'Salvar roteiro');
      assert.deepEqual(bytes, arquivo);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

// Bytes that do not compress: the link is a third longer than the lesson.
const incompressivel = (tamanho) => {
  const proximo = gerador(5);
  const b = Buffer.alloc(tamanho);
  for (let i = 0; i < tamanho; i++) b[i] = proximo() & 0xff;
  return b;
};

describe('Copiar link past 32 KiB characters', () => {
  // lesson bytes, whether its link is refused
  const casos = [
    ['a lesson of 20,000 random bytes (a link of about 27,000 characters) is copied', 20_000, false],
    ['a lesson of 30,000 random bytes (a link of about 40,000 characters) is refused', 30_000, true],
  ];
  for (const [nome, tamanho, recusado] of casos) {
    test(nome, async () => {
      const { contexto, pagina, erros } = await abre();
      try {
        const bytes = incompressivel(tamanho);
        await abre_roteiro(pagina, 'aleatoria.txt', bytes);
        const aviso = await copia_link(pagina);
        const oferta = botao(pagina, 'Salvar o roteiro num arquivo');
        if (!recusado) {
          assert.doesNotMatch(aviso, /não foi criado/);
          assert.ok(pagina.url().length <= 32 * 1024, `${pagina.url().length} characters`);
          assert.ok(await oferta.isHidden(), 'nothing offered');
        } else {
          assert.match(aviso, /^O link não foi criado: o link teria [\d.]+ caracteres, e um link de mais de 32\.768/);
          assert.equal(new URL(pagina.url()).hash, '', 'the address is left alone');
          const salvo = await baixado(pagina, 'Salvar o roteiro num arquivo');
          assert.equal(salvo.nome, 'roteiro.txt');
          assert.deepEqual(salvo.bytes, bytes, 'the lesson, byte for byte');
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
