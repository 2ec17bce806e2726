// The library of ready lessons, captions, the guide's links to the page, and
// Gerar.  The expected output of a lesson is always the native program's
// for the lesson piped through `grep -v '^#'`, as the guide tells teachers
// to run it: captions never reach the engine.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  abre_pagina, abre_roteiro, banner, botao, caminhos, comandos_nativos, confere_fim, confere_sem_erros, espera_console, espera_longa,
  executa_nativo, fins_de_prompt, pagina_do_grupo, prompt, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// What the console program prints for a lesson, run as the guide says.
function saida_sem_legendas(licao) {
  const sem = spawnSync('grep', ['-v', '^#'], { input: Buffer.from(licao) });
  assert.ok(sem.status === 0 || sem.status === 1, `grep failed: ${sem.stderr}`);
  return executa_nativo(sem.stdout);
}

// The guide's sessions, read as documentacao_teste.py reads them.
function sessoes_do_guia() {
  const linhas = readFileSync(join(raiz, 'docs', 'guia.md'), 'utf8').split('\n');
  const sessoes = [];
  for (let i = 0; i < linhas.length; i++) {
    if (linhas[i] !== '```avl-entrada') continue;
    const fim = linhas.indexOf('```', i + 1);
    sessoes.push(linhas.slice(i + 1, fim).map((l) => `${l}\n`).join('').replaceAll('^[', '\x1b'));
    i = fim;
  }
  return sessoes;
}

const pasta_licoes = join(raiz, 'docs', 'licoes');
const arquivos_licoes = readdirSync(pasta_licoes).filter((a) => a.endsWith('.txt')).sort()
  .map((a) => readFileSync(join(pasta_licoes, a), 'utf8'));

const lista_licoes = (pagina) => pagina.getByRole('combobox', { name: 'Lições' });
const legenda_da = (pagina) => pagina.getByRole('status', { name: 'Legenda da aula' });
const contador = (pagina) => pagina.locator('#progresso-aula');

describe('the library Lições', () => {
  const aberta = pagina_do_grupo(navegador);

  test('holds every session of the guide and every lesson file, each once', async () => {
    const { pagina } = aberta;
    const opcoes = await lista_licoes(pagina).locator('option').evaluateAll((os) => os.map((o) => o.value));
    const textos = [];
    // Each lesson's text is what choosing it puts into Roteiro.
    for (const valor of opcoes.filter((v) => v !== '')) {
      await lista_licoes(pagina).selectOption(valor);
      await espera_console(pagina, banner + prompt, { estado: 'pausa', rotulo: `lesson ${valor} opened` });
      textos.push(await roteiro_da(pagina).inputValue());
    }
    const esperados = [...arquivos_licoes, ...sessoes_do_guia()];
    assert.deepEqual([...textos].sort(), [...esperados].sort());
  });

  test('each lesson opens at step 0, and Executar prints what avl prints for it without captions', async () => {
    const { pagina, erros } = aberta;
    const lista = lista_licoes(pagina);
    const opcoes = await lista.locator('option').evaluateAll((os) =>
      os.filter((o) => o.value !== '').map((o) => ({ valor: o.value, titulo: o.textContent })));
    for (const { valor, titulo } of opcoes) {
      await lista.selectOption(valor);
      await espera_console(pagina, banner + prompt, { estado: 'pausa', rotulo: `${titulo}: opened` });
      const licao = await roteiro_da(pagina).inputValue();
      const esperado = saida_sem_legendas(licao);
      const passos = comandos_nativos(licao.split('\n').filter((l) => !l.startsWith('#')).join('\n'));
      await contador(pagina).filter({ hasText: `comando 0 de ${passos} ·` }).waitFor({ timeout: espera_longa });
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, esperado, titulo);
    }
    confere_sem_erros(erros);
  });
});

describe('captions', () => {
  // A lesson with captions before, between and after its commands, one two
  // lines long, and a "#" inside a line, which is no caption: the engine
  // reads it (and drops it, being no command), so that after `i 5` the
  // next byte read is still on that line.  After step k the caption shown
  // is the last one before the next byte read, and the marked line is that
  // byte's.
  const licao = [
    '# Título da aula',
    'i 10',
    '# depois do 10',
    'i 20',
    '',
    '# antes do m,',
    '# em duas linhas',
    'm',
    '#fim',
    'i 5 #5',
  ].join('\n');
  const legendas = ['Título da aula', 'depois do 10', 'antes do m,\nem duas linhas', 'fim', 'fim', 'fim'];
  const proximas = ['i 10', 'i 20', 'm', 'i 5 #5', 'i 5 #5', null];

  for (const [nome, abre] of [
    ['typed into Roteiro', (pagina) => roteiro_da(pagina).fill(licao)],
    ['opened from a file with CR LF line ends', (pagina) =>
      abre_roteiro(pagina, 'legendas.txt', Buffer.from(licao.replaceAll('\n', '\r\n')))],
  ]) {
    test(`${nome}: each step shows its caption, and the console what avl prints without them`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        await abre(pagina);
        const enviada = nome.startsWith('typed') ? licao : licao.replaceAll('\n', '\r\n');
        const completa = saida_sem_legendas(enviada).toString('utf8');
        const fins = fins_de_prompt(completa);
        assert.equal(fins.length + 1, legendas.length);
        // Typed text opens at the first Próximo, which runs step 1 too; a
        // file opens at step 0.
        for (let k = nome.startsWith('typed') ? 1 : 0; k <= fins.length; k++) {
          if (k > 0) await botao(pagina, 'Próximo').click();
          const fim = k === fins.length;
          await espera_console(pagina, fim ? completa : completa.slice(0, fins[k]),
            { estado: fim ? 'encerrada' : 'pausa', rotulo: `step ${k}` });
          await pagina.waitForFunction(
            (e) => document.getElementById('legenda-aula')?.textContent === e, legendas[k], { timeout: espera_longa },
          ).catch(async () => assert.fail(`step ${k}: caption ${JSON.stringify(await legenda_da(pagina).textContent())}`));
          assert.ok(await legenda_da(pagina).isVisible(), `step ${k}: the caption is shown`);
          const atual = pagina.locator('#linhas-aula li[aria-current="step"]');
          if (proximas[k] === null) assert.match(await atual.textContent(), /fim do roteiro/);
          else assert.equal((await atual.textContent()).replace(/\r$/, ''), proximas[k], `step ${k}: next line`);
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }

  test('a lesson without captions shows none', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await roteiro_da(pagina).fill('i 1\ni 2\nm\n');
      await botao(pagina, 'Próximo').click();
      await contador(pagina).filter({ hasText: 'comando 0 de' }).waitFor({ timeout: espera_longa });
      await botao(pagina, 'Próximo').click();
      await contador(pagina).filter({ hasText: 'comando 1 de' }).waitFor({ timeout: espera_longa });
      assert.ok(await pagina.locator('#legenda-aula').isHidden(), 'no caption');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('the guide links each session to the page', () => {
  test('"Abrir no demonstrador" opens the page on that session, at its first prompt', async () => {
    const contexto = await navegador().newContext();
    contexto.setDefaultTimeout(espera_longa);
    try {
      const guia = await contexto.newPage();
      await guia.goto(pathToFileURL(join(caminhos.pagina, 'guia.html')).href);
      const ligacoes = await guia.getByRole('link', { name: /^Abrir no demonstrador/ })
        .evaluateAll((as) => as.map((a) => a.href));
      const sessoes = sessoes_do_guia();
      assert.equal(ligacoes.length, sessoes.length, 'one link per session');
      const pagina = await contexto.newPage();
      const erros = [];
      pagina.on('pageerror', (e) => erros.push(String(e)));
      for (const [k, endereco] of ligacoes.entries()) {
        await pagina.goto(endereco);
        await pagina.waitForFunction(
          (t) => document.getElementById('roteiro')?.value === t && document.querySelector('main')?.dataset.estado === 'pausa',
          sessoes[k], { timeout: espera_longa },
        ).catch(async () => assert.fail(`link ${k + 1}: Roteiro holds ${JSON.stringify(await roteiro_da(pagina).inputValue())}`));
        await espera_console(pagina, banner + prompt, { estado: 'pausa', rotulo: `link ${k + 1}` });
        const escolhida = await lista_licoes(pagina).evaluate((s) => s.selectedOptions[0]?.textContent);
        assert.notEqual(escolhida, 'Escolha uma lição…', `link ${k + 1}: the library shows the lesson`);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('Gerar', () => {
  const aberta = pagina_do_grupo(navegador);

  const gera = async (pagina, campos) => {
    await pagina.getByLabel('Valores', { exact: true }).selectOption(campos.tipo);
    for (const [rotulo, valor] of Object.entries(campos.preenche ?? {})) await pagina.getByLabel(rotulo, { exact: true }).fill(valor);
    await botao(pagina, 'Gerar').click();
  };
  const comandos = (texto) => texto.split('\n').filter((l) => l !== '' && !l.startsWith('#'));

  const casos = [
    ['1 to n ascending', { tipo: 'crescentes', preenche: { n: '6' } },
      (texto) => assert.deepEqual(comandos(texto), ['i 1', 'i 2', 'i 3', 'i 4', 'i 5', 'i 6', 'm'])],
    ['a typed list, duplicates and signs kept', { tipo: 'lista', preenche: { Lista: '50, 30;70  -20 30 +5' } },
      (texto) => assert.deepEqual(comandos(texto), ['i 50', 'i 30', 'i 70', 'i -20', 'i 30', 'i 5', 'm'])],
    ['n random distinct values from a seed, the seed in the caption', { tipo: 'aleatorios', preenche: { n: '40', Semente: '1234' } },
      (texto) => {
        const valores = comandos(texto).slice(0, -1).map((l) => Number(l.slice(2)));
        assert.equal(valores.length, 40);
        assert.equal(new Set(valores).size, 40, 'distinct');
        assert.match(texto.split('\n')[0], /semente 1234/);
      }],
  ];

  for (const [nome, campos, confere] of casos) {
    test(`${nome}: the lesson opens at step 0 and runs as avl runs it`, async () => {
      const { pagina, erros } = aberta;
      await gera(pagina, campos);
      await espera_console(pagina, banner + prompt, { estado: 'pausa', rotulo: `${nome}: opened` });
      const texto = await roteiro_da(pagina).inputValue();
      confere(texto);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, saida_sem_legendas(texto), nome);
      confere_sem_erros(erros);
    });
  }

  test('the same seed makes the same lesson', async () => {
    const { pagina } = aberta;
    const campos = { tipo: 'aleatorios', preenche: { n: '12', Semente: '99' } };
    const textos = [];
    for (let i = 0; i < 2; i++) {
      await gera(pagina, campos);
      await espera_console(pagina, banner + prompt, { estado: 'pausa' });
      textos.push(await roteiro_da(pagina).inputValue());
    }
    assert.equal(textos[0], textos[1]);
  });

  const recusados = [
    ['a word in the list', { tipo: 'lista', preenche: { Lista: '5 x 7' } }, /"x" não é um número inteiro/],
    ['a value past 32 bits', { tipo: 'lista', preenche: { Lista: '2147483648' } }, /32 bits/],
    ['an empty list', { tipo: 'lista', preenche: { Lista: '  ' } }, /ao menos um valor/],
    ['n of 0', { tipo: 'crescentes', preenche: { n: '0' } }, /n vai de 1 a 1000/],
  ];
  for (const [nome, campos, mensagem] of recusados) {
    test(`refuses ${nome}, says why, and leaves Roteiro alone`, async () => {
      const { pagina, erros } = aberta;
      await roteiro_da(pagina).fill('i 77\n');
      await gera(pagina, campos);
      await pagina.getByRole('status').filter({ hasText: mensagem }).waitFor({ timeout: espera_longa });
      assert.equal(await roteiro_da(pagina).inputValue(), 'i 77\n');
      confere_sem_erros(erros);
    });
  }
});
