// The progress of "Praticar", kept in localStorage and shown in the panel
// beside the exercise: right first tries by kind, the tally of
// misconceptions with "Praticar este ponto" for each, and the first tries
// of each exercise (registro.js), which nobody sees but which keep the
// score honest across reloads.  "Zerar progresso" asks before it forgets.

import { nomes_tipos, tipos_concretos } from './exercicios.js';
import { confere_progresso, progresso_visivel } from './progresso.js';
import {
  anota_fim, anota_pulo, anota_tentativa, cabe_no_exercicio, confere_equivocos, confere_exercicios, esquece_exercicio,
  ordena_equivocos, situacao,
} from './registro.js';
import { equivocos } from './retorno.js';
import { cria_botao, pergunta_em_linha } from './controles.js';

const chave_progresso = 'avl.progresso';
const chave_exercicios = 'avl.exercicios';
const chave_equivocos = 'avl.equivocos';
const chaves_equivocos = Object.keys(equivocos);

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
// `praticar_ponto(chave)` opens an exercise aimed at a misconception;
// `guarda` is the storage, as guarda.js keeps it.
export function cria_painel({ tabela_progresso, resumo_progresso, lista_equivocos, zerar }, praticar_ponto, guarda) {
  // What was dropped from the stored progress when the page read it, said
  // under the table while the page is open.
  let aviso = '';
  // The exercise whose kind the learner decides blind, { nome, tipo }:
  // until it ends, the table shows the progress without its answers, since
  // the row they went to would name the kind.
  let escondido = null;

  function le_progresso() {
    const dados = guarda.le(chave_progresso);
    const { limpo, descartados, ilegivel } = confere_progresso(dados, tipos_concretos);
    if (ilegivel) {
      aviso = 'O progresso guardado não pôde ser lido e foi descartado.';
      guarda.grava(chave_progresso, limpo);
    } else if (descartados.length > 0) {
      aviso = `Parte do progresso guardado não era válida e foi descartada: ${descartados.map((t) => nomes_tipos.get(t) ?? t).join(', ')}.`;
      guarda.grava(chave_progresso, limpo);
    }
    return limpo;
  }

  // The records of the exercises, read and checked once, then kept here;
  // what was dropped is said when the next exercise opens.
  let exercicios = null;
  let aviso_exercicios = '';
  function le_exercicios() {
    if (exercicios !== null) return exercicios;
    const { limpo, descartados } = confere_exercicios(guarda.le(chave_exercicios));
    exercicios = limpo;
    if (descartados > 0) {
      aviso_exercicios = `${descartados === 1 ? 'Um registro guardado de exercício não era válido e foi descartado'
        : `${descartados} registros guardados de exercícios não eram válidos e foram descartados`}.`;
      guarda.grava(chave_exercicios, exercicios);
    }
    return exercicios;
  }
  const muda_exercicios = (novos) => {
    exercicios = novos;
    guarda.grava(chave_exercicios, exercicios);
  };
  const le_equivocos = () => confere_equivocos(guarda.le(chave_equivocos), chaves_equivocos);

  function mostra() {
    const guardados = le_progresso();
    const dados = escondido
      ? progresso_visivel(guardados, escondido.tipo, situacao(le_exercicios(), escondido.nome))
      : guardados;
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
        for (const chave of [chave_progresso, chave_exercicios, chave_equivocos]) guarda.apaga(chave);
        exercicios = {};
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
    // Checks the record of exercise `nome` against the exercise, which has
    // `total` questions, and drops it if it does not fit.  Returns what the
    // page should say of records dropped, or ''.
    confere(nome, total) {
      const avisos = [];
      const e = le_exercicios()[nome];
      if (aviso_exercicios !== '') avisos.push(aviso_exercicios);
      aviso_exercicios = '';
      if (!cabe_no_exercicio(e, total)) {
        muda_exercicios(esquece_exercicio(exercicios, nome));
        avisos.push(`O registro guardado deste exercício não cabia nele (${e.certas.length} respostas para ` +
          `${total} perguntas) e foi descartado.`);
      }
      return avisos.join(' ');
    },
    // While `nome`, of kind `tipo`, is decided blind, the table leaves its
    // answers out (null: the table shows all).
    esconde(nome, tipo) {
      escondido = nome === null ? null : { nome, tipo };
    },
    // A try at question `indice` of exercise `nome`, of kind `tipo_real`
    // (`tentativa`: { certo, ultima, equivoco } as registro.js takes it):
    // the first counts, once, ever.  Returns whether it counted.
    anota(nome, indice, tipo_real, tentativa) {
      const { exercicios: novos, conta } = anota_tentativa(le_exercicios(), nome, indice, tentativa);
      if (novos !== exercicios) muda_exercicios(novos);
      if (!conta) return false;
      const dados = le_progresso();
      const p = dados[tipo_real] ?? { certas: 0, feitas: 0 };
      p.feitas++;
      if (tentativa.certo) p.certas++;
      dados[tipo_real] = p;
      guarda.grava(chave_progresso, dados);
      mostra();
      return true;
    },
    anota_equivoco(chave) {
      const tally = le_equivocos();
      tally[chave] = (tally[chave] ?? 0) + 1;
      guarda.grava(chave_equivocos, tally);
      mostra_equivocos();
    },
    // Skips to question `indice` (from 0) of exercise `nome`, as a link
    // asks: the questions before it that were not answered here count
    // neither way.
    pula(nome, indice) {
      const novos = anota_pulo(le_exercicios(), nome, indice);
      if (novos !== exercicios) muda_exercicios(novos);
    },
    anota_fim(nome) {
      const novos = anota_fim(le_exercicios(), nome);
      if (novos !== exercicios) muda_exercicios(novos);
    },
  };
}
