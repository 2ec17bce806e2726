// The page is a folder of files meant to be opened from disk in a classroom
// with no network: opened from file:// with every network request refused and
// the browser offline, it must reach the first prompt, run commands, and
// never even try to reach the network.  Its guide must open the same way.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  banner, confere_sem_erros, digita_e_confere, espera_console, espera_curta, pagina_do_grupo, prompt, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

// file: is the folder itself; data: and blob: never leave the browser.
const local = (url) => /^(file|data|blob):/.test(url);

describe('offline, from file://', () => {
  const tentadas = [];   // requests that would have left the machine
  const falhas = [];     // local files that did not load
  const de_dados = [];   // data: addresses fetched

  const aberta = pagina_do_grupo(navegador, {}, {
    antes_de_abrir: async (contexto) => {
      await contexto.setOffline(true);
      await contexto.route('**/*', (rota) => {
        const url = rota.request().url();
        if (local(url)) return rota.continue();
        tentadas.push(url);
        return rota.abort('internetdisconnected');
      });
      contexto.on('request', (pedido) => {
        if (!local(pedido.url())) tentadas.push(pedido.url());
        if (pedido.url().startsWith('data:')) de_dados.push(pedido.url().slice(0, 60));
      });
      contexto.on('requestfailed', (pedido) => {
        if (local(pedido.url())) falhas.push(`${pedido.url()}: ${pedido.failure()?.errorText}`);
      });
    },
  });

  test('reaches the first prompt and runs commands', async () => {
    const { pagina, erros } = aberta;
    // The engine travels inside the script and starts in the script's own
    // task: nothing is fetched for it, and its first prompt is written
    // before the document has even finished loading.
    const { inicio, carregado } = await pagina.evaluate(() => ({
      inicio: Number(document.getElementById('principal').dataset.msInicio),
      carregado: performance.getEntriesByType('navigation')[0].domContentLoadedEventStart,
    }));
    assert.ok(inicio <= carregado, `first prompt at ${inicio} ms, the document loaded at ${carregado} ms`);
    assert.deepEqual(de_dados, [], 'nothing fetched from a data: address');
    await digita_e_confere(pagina, ['i 2', 'i 1', 'm']);
    confere_sem_erros(erros);
    assert.deepEqual([...new Set(tentadas)], [], 'no request left file://');
    assert.deepEqual(falhas, [], 'every file of the folder loaded');
  });

  test('"Guia do aprendiz" opens the guide from file://, and it links back', async () => {
    const { contexto, pagina } = aberta;
    const link = pagina.getByRole('link', { name: 'Guia do aprendiz' });
    // The guide may open in this tab or in a new one.
    const nova_aba = contexto.waitForEvent('page', { timeout: espera_curta }).catch(() => null);
    await link.click();
    const guia = (await Promise.race([
      nova_aba,
      pagina.waitForURL(/guia\.html$/, { timeout: espera_curta }).then(() => pagina),
    ])) ?? pagina;
    await guia.waitForLoadState('load');
    assert.match(guia.url(), /^file:.*\/guia\.html$/);
    const titulo = guia.getByRole('heading', { level: 1 });
    assert.notEqual((await titulo.textContent()).trim(), '');
    // The guide is styled by the folder's own sheet.
    const com_estilo = await guia.evaluate(() =>
      [...document.styleSheets].some((f) => f.href?.endsWith('/estilo.css')));
    assert.ok(com_estilo, 'the guide uses estilo.css');

    await guia.getByRole('link', { name: /demonstrador/i }).first().click();
    await guia.waitForURL(/index\.html$/, { timeout: espera_curta });
    await espera_console(guia, banner + prompt, { estado: 'aguardando', timeout: espera_curta * 2 });
    assert.deepEqual([...new Set(tentadas)], [], 'no request left file://');
    assert.deepEqual(falhas, [], 'every file of the folder loaded');
  });
});
