// A question of "Praticar" on screen: its text, its controls (options,
// the way into the drawing, the nodes chosen, the field of a listing
// typed, labelled by `p.rotulo`, the pre-order unless it says), and
// the answer the learner gives, as text comparable to the key.  The focus
// it takes first is never an answer.

import { cria_botao, cria_ida_ao_desenho } from './controles.js';
import { nenhum } from './perguntas.js';
import { normaliza_lista } from './retorno.js';

// `tipo`: the list of kinds, which keeps the focus while the learner goes
// through it with the arrow keys; `area_desenho`: the drawing's box.
export function cria_pergunta_tela({ desenho, tipo, area_desenho, elementos }) {
  const { grupo, secao, texto_pergunta, opcoes, retorno } = elementos;
  const estreita = window.matchMedia('(max-width: 52rem)');
  let responde = null; // answers the question on screen
  // The question takes the first focus of a question of options, one Tab
  // before them.
  texto_pergunta.tabIndex = -1;


  // Where Tab from the drawing goes while a node question waits: back to the
  // question (Confirmar, when several nodes are chosen), not through the
  // console's controls.
  let volta_do_desenho = null;
  area_desenho.addEventListener('keydown', (evento) => {
    if (evento.key !== 'Tab' || evento.shiftKey || !volta_do_desenho) return;
    evento.preventDefault();
    volta_do_desenho.focus();
  });

  // Shows `p` and resolves with the answer, as text comparable to p.certa.
  // `tentativa` is 1 or 2: a second try keeps the question, and the focus
  // stays where the learner answers.
  function pergunta(p, numero, tentativa) {
    return new Promise((resolve) => {
      responde = (resposta) => {
        responde = null;
        volta_do_desenho = null;
        desenho.define_escolha(null);
        desenho.marca_escolhidos([]);
        resolve(resposta);
      };
      grupo.hidden = false;
      grupo.dataset.chave = p.chave;
      secao.dataset.pergunta = String(numero);
      secao.dataset.tentativa = String(tentativa);
      texto_pergunta.textContent = p.texto;
      const controles = [];
      let ida = null;
      for (const o of p.opcoes ?? []) controles.push(cria_botao(o, () => responde?.(o)));
      if (p.modo === 'no' || p.modo === 'nos') {
        const escolhidos = new Map(); // id -> value
        const { dica, ir } = cria_ida_ao_desenho(desenho, 'dica-escolha');
        ida = ir;
        controles.push(ir);
        volta_do_desenho = ir;
        if (p.modo === 'no') {
          desenho.define_escolha((no) => responde?.(String(no.valor)));
        } else {
          const lista = document.createElement('p');
          lista.className = 'escolhidos';
          lista.setAttribute('aria-live', 'polite');
          const atualiza = () => {
            const valores = [...escolhidos.values()].sort((a, b) => a - b);
            lista.textContent = valores.length > 0 ? `Escolhidos: ${valores.join(', ')}.` : 'Nenhum nó escolhido.';
            desenho.marca_escolhidos(escolhidos.keys());
          };
          desenho.define_escolha((no) => {
            if (escolhidos.has(no.id)) escolhidos.delete(no.id);
            else escolhidos.set(no.id, no.valor);
            atualiza();
          });
          const confirmar = cria_botao('Confirmar', () => {
            const valores = [...escolhidos.values()].sort((a, b) => a - b);
            responde?.(valores.length > 0 ? valores.join(', ') : nenhum);
          });
          controles.push(confirmar);
          volta_do_desenho = confirmar;
          atualiza();
          controles.push(lista);
        }
        controles.push(dica);
      }
      if (p.modo === 'texto') {
        const formulario = document.createElement('form');
        formulario.className = 'resposta-texto';
        const rotulo = document.createElement('label');
        rotulo.htmlFor = 'resposta-preordem';
        rotulo.textContent = p.rotulo ?? 'Pré-ordem';
        const campo = document.createElement('input');
        campo.id = 'resposta-preordem';
        campo.type = 'text';
        campo.autocomplete = 'off';
        campo.spellcheck = false;
        campo.placeholder = '50 30 20 40 70';
        formulario.append(rotulo, campo, Object.assign(document.createElement('button'), { type: 'submit', textContent: 'Responder' }));
        // An empty field answers nothing: a habitual Enter costs no try.
        formulario.addEventListener('submit', (evento) => {
          evento.preventDefault();
          if (normaliza_lista(campo.value) !== '') responde?.(normaliza_lista(campo.value));
        });
        controles.push(formulario);
      }
      opcoes.replaceChildren(...controles);
      // On a narrow screen the feedback, the question, the drawing and the
      // step line under it stand one above the other: the feedback goes to
      // the top, so that they are seen together.
      if (estreita.matches) retorno.scrollIntoView({ block: 'start' });
      // The first focus is never an answer that a habitual Enter would
      // give: a node question starts on "Escolher no desenho", one of
      // options on the question itself, one Tab before them, and the
      // pre-order in its field, where an empty Enter answers nothing.
      // A learner going through the kinds of exercise with the arrow keys
      // keeps the list: each arrow opens the next kind, and stealing the
      // focus would leave the next arrow to the question.
      const primeiro = p.modo === 'no' || p.modo === 'nos'
        ? ida
        : p.modo === 'texto' ? opcoes.querySelector('input') : texto_pergunta;
      if (document.activeElement !== tipo) primeiro?.focus({ preventScroll: true });
    });
  }

  return {
    pergunta,
    // Drops the question on screen: nothing answers it any more.
    cancela() {
      responde = null;
      volta_do_desenho = null;
      desenho.define_escolha(null);
    },
    // Where Tab from the drawing goes meanwhile (the rotation by hand's
    // controls), or null.
    define_volta(alvo) {
      volta_do_desenho = alvo;
    },
  };
}
