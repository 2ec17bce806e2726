// The console's buttons, as the practice needs them: Reiniciar asks before
// it ends an exercise, and Copiar link copies the exercise's link.  Both
// are caught on the way down, on the buttons' row, before the handlers of
// the sessions, which know nothing of exercises; outside the practice they
// pass untouched.  Also the question asked in place, which Zerar progresso
// uses too.

// A button of the practice's own, for a question or an answer.
export const cria_botao = (texto, ao_clicar) => {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = texto;
  b.addEventListener('click', ao_clicar);
  return b;
};

// The way into the drawing for a question answered there: the button that
// moves the focus to it, described by the hint `id_dica` on the keys.
export function cria_ida_ao_desenho(desenho, id_dica) {
  const dica = document.createElement('p');
  dica.className = 'dica';
  dica.id = id_dica;
  dica.textContent = 'No desenho, as setas andam de nó em nó; Enter ou Espaço escolhe o nó (ou clique nele).';
  const ir = cria_botao('Escolher no desenho', () => desenho.foca());
  ir.setAttribute('aria-describedby', id_dica);
  return { dica, ir };
}

// A question asked in place, after `junto`: a group named `rotulo` with
// `texto` and two buttons, [nome, acao] each; either one removes the
// question before its action.  The focus goes to the one that keeps things
// as they are (`nao`).  Returns the group.
export function pergunta_em_linha(junto, rotulo, texto, sim, nao, classe = '') {
  const grupo = document.createElement('p');
  grupo.className = `confirma ${classe}`.trim();
  grupo.setAttribute('role', 'group');
  grupo.setAttribute('aria-label', rotulo);
  const botao = ([nome, acao]) => cria_botao(nome, () => {
    grupo.remove();
    acao();
  });
  const botao_nao = botao(nao);
  grupo.append(texto, ' ', botao(sim), ' ', botao_nao);
  junto.after(grupo);
  botao_nao.focus();
  return grupo;
}

// `ativo()`: whether the practice has the page; `ligacao()`: the link to
// copy, or null while no exercise is open.
export function liga_controles({ botao_reiniciar, botao_copiar, aviso_link, ativo, ligacao }) {
  const fileira = botao_reiniciar.parentElement;
  let confirmado = false;
  fileira.addEventListener('click', (evento) => {
    if (!ativo() || evento.target !== botao_reiniciar) return;
    if (confirmado) {
      confirmado = false;
      return;
    }
    evento.stopPropagation();
    if (document.querySelector('.confirma-reiniciar')) return;
    pergunta_em_linha(fileira, 'Reiniciar?', 'Reiniciar encerra o exercício (as respostas dadas já contaram).',
      ['Sair do exercício', () => {
        confirmado = true;
        botao_reiniciar.click();
      }],
      ['Continuar o exercício', () => botao_reiniciar.focus()],
      'confirma-reiniciar');
  }, true);

  botao_copiar.parentElement.addEventListener('click', async (evento) => {
    const endereco = ativo() && evento.target === botao_copiar ? ligacao() : null;
    if (endereco === null) return;
    evento.stopPropagation();
    const pergunta = /\/(\d+)$/.exec(endereco)[1];
    try {
      await navigator.clipboard.writeText(endereco);
      aviso_link.textContent = `Link do exercício copiado, na pergunta ${pergunta}: ${endereco}`;
    } catch {
      aviso_link.textContent = `O navegador não deixou copiar; o link do exercício é ${endereco}`;
    }
  }, true);
}
