// Every golden transcript of the console program, played as a lesson on the
// page: Executar must leave in the console exactly what `avl < lesson`
// prints, the .saida file, byte for byte.  Every lesson goes in through
// "Abrir roteiro" as its raw bytes; the ones a text area keeps intact (plain
// ASCII with no CR and no NUL) also go in pasted into "Roteiro".

import { describe, test } from 'node:test';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  abre_roteiro, botao, caminhos, confere_fim, confere_sem_erros, espera_curta, pagina_do_grupo, roteiro_da,
  usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

const transcricoes = readdirSync(caminhos.transcricoes)
  .filter((f) => f.endsWith('.entrada'))
  .sort()
  .map((f) => {
    const nome = f.slice(0, -'.entrada'.length);
    return {
      nome,
      entrada: readFileSync(join(caminhos.transcricoes, f)),
      saida: readFileSync(join(caminhos.transcricoes, `${nome}.saida`)),
    };
  });

// Bytes that a text area would keep as they are.
const cabe_no_texto = (bytes) => bytes.every((b) => b !== 0 && b !== 0x0d && b < 0x80);

test('there are transcripts to play', () => {
  if (transcricoes.length < 10) throw new Error(`only ${transcricoes.length} transcripts in ${caminhos.transcricoes}`);
});

// One page per group, as a teacher plays lesson after lesson in the same tab:
// each Executar must start from a clean console and a fresh tree.
describe('transcripts opened as files', () => {
  const aberta = pagina_do_grupo(navegador);

  for (const { nome, entrada, saida } of transcricoes) {
    test(nome, async () => {
      const { pagina, erros } = aberta;
      await abre_roteiro(pagina, `${nome}.entrada`, entrada);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, saida, `${nome} (file)`, { timeout: espera_curta });
      confere_sem_erros(erros);
    });
  }
});

describe('transcripts pasted into the text area', () => {
  const aberta = pagina_do_grupo(navegador);

  for (const { nome, entrada, saida } of transcricoes.filter((t) => cabe_no_texto(t.entrada))) {
    test(nome, async () => {
      const { pagina, erros } = aberta;
      await roteiro_da(pagina).fill(entrada.toString('latin1'));
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, saida, `${nome} (text area)`, { timeout: espera_curta });
      confere_sem_erros(erros);
    });
  }
});
