// The progress of "Praticar", kept in localStorage and shown in the panel
// beside the exercise: right first tries by kind, the tally of
// misconceptions with "Praticar este ponto" for each, and the first tries
// of each exercise (registro.js), which nobody sees but which keep the
// score honest across reloads.  "Zerar progresso" asks before it forgets.

import { nomes_tipos, tipos_concretos } from './exercicios.js';
import { confere_progresso } from './progresso.js';
import { anota_fim, anota_primeira, anota_pulo, confere_equivocos, confere_exercicios, ordena_equivocos, situacao } from './registro.js';
import { equivocos } from './retorno.js';
import { cria_botao, pergunta_em_linha } from './controles.js';

const chave_progresso = 'avl.progresso';
const chave_exercicios = 'avl.exercicios';
const chave_equivocos = 'avl.equivocos';
const chaves_equivocos = Object.keys(equivocos);

// Whatever JSON the storage holds under `chave`: undefined for text that
// is no JSON, null for nothing kept or no storage.
function le_json(chave) {
  try {
    const guardado = localStorage.getItem(chave);
    if (guardado === null) return null;
    try {
      return JSON.parse(guardado);
    } catch {
      return undefined;
    }
  } catch {
    return null;
  }
}

function grava_json(chave, dados) {
  try {
    localStorage.setItem(chave, JSON.stringify(dados));
  } catch {
    // No storage: the progress lasts as long as the page.
  }
}

// The kinds that go wrong most: those with a wrong answer, the lowest share
// of right answers first.
export function resume_progresso(dados) {
  const feitos = tipos_concretos.filter((t) => (dados[t]?.feitas ?? 0) > 0);
  if (feitos.length === 0) return 'Nenhuma pergunta respondida ainda.';
  const com_erros = feitos
    .filter((t) => dados[t].certas < dados[t].feitas)
    .sort((a, b) => dados[a].certas / dados[a].feitas - dados[b].certas / dados[b].feitas);
  if (com_erros.length === 0) return 'Nenhum tipo com erros até agora: todas as respostas certas na primeira tentativa.';
  const nomes = com_erros.slice(0, 3).map((t) =>
    `${nomes_tipos.get(t)} (${Math.round((100 * dados[t].certas) / dados[t].feitas)}% de acertos)`);
  return `Os tipos que mais dão erro: ${nomes.join('; ')}.`;
}

// `elementos`: tabela_progresso, resumo_progresso, lista_equivocos, zerar.
// `praticar_ponto(chave)` opens an exercise aimed at a misconception.
export function cria_painel({ tabela_progresso, resumo_progresso, lista_equivocos, zerar }, praticar_ponto) {
  // What was dropped from the stored progress when the page read it, said
  // under the table while the page is open.
  let aviso = '';

  function le_progresso() {
    const dados = le_json(chave_progresso);
    const { limpo, descartados, ilegivel } = confere_progresso(dados, tipos_concretos);
    if (ilegivel) {
      aviso = 'O progresso guardado não pôde ser lido e foi descartado.';
      grava_json(chave_progresso, limpo);
    } else if (descartados.length > 0) {
      aviso = `Parte do progresso guardado não era válida e foi descartada: ${descartados.map((t) => nomes_tipos.get(t) ?? t).join(', ')}.`;
      grava_json(chave_progresso, limpo);
    }
    return limpo;
  }
  const le_exercicios = () => confere_exercicios(le_json(chave_exercicios));
  const le_equivocos = () => confere_equivocos(le_json(chave_equivocos), chaves_equivocos);

  function mostra() {
    const dados = le_progresso();
    tabela_progresso.replaceChildren(...tipos_concretos.map((t) => {
      const linha = document.createElement('tr');
      const nome = document.createElement('th');
      nome.scope = 'row';
      nome.textContent = nomes_tipos.get(t);
      const valor = document.createElement('td');
      const p = dados[t];
      valor.textContent = p && p.feitas > 0 ? `${p.certas} de ${p.feitas}` : '—';
      linha.append(nome, valor);
      return linha;
    }));
    resumo_progresso.textContent = aviso === '' ? resume_progresso(dados) : `${resume_progresso(dados)} ${aviso}`;
    mostra_equivocos();
  }

  function mostra_equivocos() {
    const lista = ordena_equivocos(le_equivocos(), chaves_equivocos);
    if (lista.length === 0) {
      const vazio = document.createElement('li');
      vazio.textContent = 'Nenhum equívoco visto ainda.';
      lista_equivocos.replaceChildren(vazio);
      return;
    }
    lista_equivocos.replaceChildren(...lista.map(([chave, vezes]) => {
      const item = document.createElement('li');
      item.dataset.equivoco = chave;
      const texto = document.createElement('span');
      texto.id = `equivoco-${chave}`;
      texto.textContent = `${equivocos[chave]}: ${vezes} ${vezes === 1 ? 'vez' : 'vezes'}`;
      const botao = cria_botao('Praticar este ponto', () => praticar_ponto(chave));
      botao.setAttribute('aria-describedby', texto.id);
      item.append(texto, ' ', botao);
      return item;
    }));
  }

  // Zerar asks first, in place; either answer gives the focus back to it.
  zerar.addEventListener('click', () => {
    const volta = () => {
      zerar.hidden = false;
      zerar.focus();
    };
    zerar.hidden = true;
    pergunta_em_linha(zerar, 'Zerar progresso?', 'Zerar o progresso, a contagem de equívocos e os exercícios feitos?',
      ['Zerar tudo', () => {
        aviso = '';
        for (const chave of [chave_progresso, chave_exercicios, chave_equivocos]) {
          try {
            localStorage.removeItem(chave);
          } catch {
            // nothing kept
          }
        }
        mostra();
        volta();
      }],
      ['Cancelar', volta]);
  });

  return {
    // Draws the table and the list from what is stored: when the mode
    // opens, not at the page's start, where the first reading of the
    // browser's storage would delay the first prompt.
    mostra,
    // Where exercise `nome` ("kind:seed") stands in this browser.
    situacao: (nome) => situacao(le_exercicios(), nome),
    // The first try at question `indice` of exercise `nome`, of kind
    // `tipo_real`: counted once, ever.  With `adia`, the table is not
    // redrawn until `mostra`: its row would name the kind drawn, which a
    // learner deciding blind must not see before the end.  Returns whether
    // it counted.
    anota(nome, indice, tipo_real, certo, adia = false) {
      const exercicios = le_exercicios();
      if (!anota_primeira(exercicios, nome, indice, certo)) return false;
      grava_json(chave_exercicios, exercicios);
      const dados = le_progresso();
      const p = dados[tipo_real] ?? { certas: 0, feitas: 0 };
      p.feitas++;
      if (certo) p.certas++;
      dados[tipo_real] = p;
      grava_json(chave_progresso, dados);
      if (!adia) mostra();
      return true;
    },
    anota_equivoco(chave) {
      const tally = le_equivocos();
      tally[chave] = (tally[chave] ?? 0) + 1;
      grava_json(chave_equivocos, tally);
      mostra_equivocos();
    },
    // Skips to question `indice` (from 0) of exercise `nome`, as a link
    // asks: the questions before it that were not answered here count
    // neither way.
    pula(nome, indice) {
      const exercicios = le_exercicios();
      anota_pulo(exercicios, nome, indice);
      grava_json(chave_exercicios, exercicios);
    },
    anota_fim(nome) {
      const exercicios = le_exercicios();
      anota_fim(exercicios, nome);
      grava_json(chave_exercicios, exercicios);
    },
  };
}
