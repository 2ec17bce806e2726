// The progress of "Praticar", shown in the panel beside the exercise: right
// first tries by kind, and the tally of misconceptions with "Praticar este
// ponto" for each.  "Zerar progresso" asks before it forgets.

import { nomes_tipos, tipos_concretos } from './exercicios.js';
import { ordena_equivocos } from './registro.js';
import { progresso_mostrado } from './estado.js';
import { equivocos } from './retorno.js';
import { cria_botao, pergunta_em_linha } from './controles.js';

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
// `ao_zerar()` forgets the progress, once the learner confirmed.  The
// panel keeps nothing: it is drawn from the practice's state (estado.js).
export function cria_painel({ tabela_progresso, resumo_progresso, lista_equivocos, zerar }, praticar_ponto, ao_zerar) {
  function mostra(estado) {
    const dados = progresso_mostrado(estado);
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
    const aviso = estado.aviso_progresso;
    resumo_progresso.textContent = aviso === '' ? resume_progresso(dados) : `${resume_progresso(dados)} ${aviso}`;
    mostra_equivocos(estado.equivocos);
  }

  function mostra_equivocos(tally) {
    const lista = ordena_equivocos(tally, chaves_equivocos);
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
        ao_zerar();
        volta();
      }],
      ['Cancelar', volta]);
  });

  return { mostra };
}
