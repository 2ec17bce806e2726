// "Apresentar": the page as a class sees it on a projector.  The whole
// screen (the Fullscreen API; where the browser refuses it, the page alone
// fills the window), large type, and only what a class follows: the
// caption, the drawing, the last lines of the console and the step bar.
// The layout is the style sheet's (main[data-apresentando]); here the mode
// is only entered and left, drawn as the page's state has it
// (`apresentando`), and its small Entrada opened and closed.
//
// Esc leaves the mode.  In full screen the page asks to hear Esc itself (the
// Keyboard Lock API, where the browser has it: the browser then leaves full
// screen only when Esc is held), so that a short Esc closes the Entrada
// first; where it cannot, the browser takes Esc, leaves full screen and
// tells, and the mode ends with it.
//
// E opens a small Entrada under the drawing, for a "what if" typed during
// the class (a line typed there opens a detour, as on the page); Esc closes
// it and hands the focus back to the step bar.
//
// A shows or hides the Algoritmo panel, beside the drawing (the page's
// switch is not on a class's screen); it is the page's own setting, kept
// as the page keeps it.

// On a class's screen a small tree may be drawn this much larger than its
// own units (on the page, 1.5): the type is large, and so are the nodes.
const maior_escala = 3;

const campo_de_texto = (alvo) => alvo instanceof HTMLElement &&
  (alvo.isContentEditable || alvo.closest('input, textarea, select') !== null);

// `ao_entrar()` is told once the mode is on, to place the focus, and
// `ao_fechar_entrada()` once the small Entrada (`entrada`, the page's own)
// is closed.
export function cria_apresentar({
  botao, principal, desenho, entrada, loja, raiz = document.documentElement, ao_entrar = () => {},
  ao_fechar_entrada = () => {},
}) {
  let tela_cheia = false; // whether this mode asked for the full screen and got it
  const ativo_agora = () => loja.estado().apresentando;

  const entrada_aberta = () => principal.dataset.entradaAberta !== undefined;
  const abre_entrada = () => {
    principal.dataset.entradaAberta = '';
    entrada.focus();
  };
  const fecha_entrada = () => {
    if (!entrada_aberta()) return;
    delete principal.dataset.entradaAberta;
    if (ativo_agora()) ao_fechar_entrada();
  };

  // The mode as the state has it.
  loja.assina((e, anterior) => {
    if (e.apresentando !== anterior.apresentando) desenha(e.apresentando);
  });
  const marca = (sim) => loja.despacha({ tipo: 'apresentacao_mudou', ligada: sim });

  function desenha(sim) {
    // Set before the layout changes, which refits the tree.
    desenho.define_maior_escala(sim ? maior_escala : null);
    botao.setAttribute('aria-pressed', String(sim));
    if (sim) {
      principal.dataset.apresentando = '';
      document.body.dataset.apresentando = '';
    } else {
      delete principal.dataset.apresentando;
      delete document.body.dataset.apresentando;
      fecha_entrada();
    }
  }

  async function entra() {
    if (ativo_agora()) return;
    marca(true);
    ao_entrar();
    if (!raiz.requestFullscreen || document.fullscreenElement) return;
    try {
      await raiz.requestFullscreen({ navigationUI: 'hide' });
      tela_cheia = document.fullscreenElement !== null;
      if (tela_cheia) navigator.keyboard?.lock?.(['Escape']).catch(() => {});
    } catch {
      // Refused (no gesture, a frame without permission): the window it is.
      tela_cheia = false;
    }
  }

  function sai() {
    if (!ativo_agora()) return;
    marca(false);
    navigator.keyboard?.unlock?.();
    if (tela_cheia && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    tela_cheia = false;
  }

  botao.addEventListener('click', () => (ativo_agora() ? sai() : entra()));

  document.addEventListener('fullscreenchange', () => {
    if (tela_cheia && document.fullscreenElement === null) {
      tela_cheia = false;
      sai();
    }
  });

  // Esc closes the Entrada if it is open, else leaves; a menu or a list
  // open under the focus takes the key first.  E, outside a text field,
  // opens the Entrada, and A shows or hides the algorithm; the practice has
  // its own questions, and neither.
  document.addEventListener('keydown', (evento) => {
    if (!ativo_agora() || evento.defaultPrevented || evento.ctrlKey || evento.metaKey || evento.altKey) return;
    if (evento.key === 'Escape') {
      evento.preventDefault();
      if (entrada_aberta()) fecha_entrada();
      else sai();
    } else if ((evento.key === 'e' || evento.key === 'E') && !campo_de_texto(evento.target) &&
      principal.dataset.modo !== 'praticar' && !entrada.disabled) {
      evento.preventDefault();
      abre_entrada();
    } else if ((evento.key === 'a' || evento.key === 'A') && !campo_de_texto(evento.target) &&
      principal.dataset.modo !== 'praticar') {
      evento.preventDefault();
      loja.despacha({ tipo: 'algoritmo_definido', visivel: !loja.estado().ajustes.algoritmo });
    }
  });

  return {
    entra,
    sai,
    ativo: ativo_agora,
    abre_entrada,
    fecha_entrada,
  };
}
