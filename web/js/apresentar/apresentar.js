// "Apresentar": the page as a class sees it on a projector.  The whole
// screen (the Fullscreen API; where the browser refuses it, the page alone
// fills the window), large type, and only what a class follows: the
// caption, the drawing, the last lines of the console and the step bar.
// The layout is the style sheet's (main[data-apresentando]); here the mode
// is only entered and left, and drawn as the page's state has it
// (`apresentando`).  Esc leaves it: in full screen the browser takes Esc
// itself, leaves full screen and tells; in the window, the key is heard
// here.

// On a class's screen a small tree may be drawn this much larger than its
// own units (on the page, 1.5): the type is large, and so are the nodes.
const maior_escala = 3;

// `ao_entrar()` is told once the mode is on, to place the focus.
export function cria_apresentar({
  botao, principal, desenho, loja, raiz = document.documentElement, ao_entrar = () => {},
}) {
  let tela_cheia = false; // whether this mode asked for the full screen and got it
  const ativo_agora = () => loja.estado().apresentando;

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
    } catch {
      // Refused (no gesture, a frame without permission): the window it is.
      tela_cheia = false;
    }
  }

  function sai() {
    if (!ativo_agora()) return;
    marca(false);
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

  // In the window, Esc leaves; a menu or a list open under the focus takes
  // the key first.
  document.addEventListener('keydown', (evento) => {
    if (!ativo_agora() || evento.key !== 'Escape' || evento.defaultPrevented) return;
    evento.preventDefault();
    sai();
  });

  return {
    entra,
    sai,
    ativo: ativo_agora,
  };
}
