// Where a lesson comes from: the text typed into Roteiro, a file opened, or
// a paste too large for the text area.  A file's or a paste's bytes are kept
// as they are, beside Roteiro, and are what the engine reads until Roteiro
// is written in again.

import { largura_linha } from './painel_licao.js';

const codifica = new TextEncoder();

// Browsers put long multi-line text into a text area in quadratic time: a
// paste larger than this is kept as the lesson's bytes, as a file's are, and
// never goes into Roteiro.
export const maior_colagem = 64 * 1024;

// Lines of a paste too large for Roteiro shown from its start.
const linhas_colagem = 4;

// `ao_abrir(bytes)`: a file or a large paste is to be opened as the lesson.
// `ao_editar(evento, texto, de_arquivo)`: Roteiro now holds `texto` (UTF-8),
// `de_arquivo` saying whether it replaced a file's or a paste's bytes.
export function cria_fonte_licao({ roteiro, arquivo, arquivo_aberto, inicio_colado, ao_abrir, ao_editar }) {
  let bytes_fonte = null; // a lesson opened from disk or pasted, as its raw bytes

  // The lesson as the engine gets it: a file's or a paste's raw bytes, or the
  // text area's text in UTF-8.
  const le_roteiro = () => bytes_fonte ?? codifica.encode(roteiro.value);

  const esquece_fonte = () => {
    bytes_fonte = null;
    arquivo_aberto.textContent = '';
    inicio_colado.hidden = true;
    inicio_colado.textContent = '';
  };

  roteiro.addEventListener('input', (evento) => {
    const de_arquivo = bytes_fonte !== null;
    esquece_fonte();
    ao_editar(evento, codifica.encode(roteiro.value), de_arquivo);
  });

  roteiro.addEventListener('paste', (evento) => {
    const texto = evento.clipboardData?.getData('text/plain') ?? '';
    if (texto.length <= maior_colagem) return;
    evento.preventDefault();
    esquece_fonte();
    roteiro.value = '';
    bytes_fonte = codifica.encode(texto);
    const tamanho = bytes_fonte.length.toLocaleString('pt-BR');
    arquivo_aberto.textContent = `Colado: ${tamanho} bytes, grande demais para a caixa de texto. ` +
      'Executar e Próximo usam o texto colado, que substitui o roteiro. Primeiras linhas:';
    const linhas = [];
    let pos = 0;
    while (linhas.length < linhas_colagem && pos < texto.length) {
      let quebra = texto.indexOf('\n', pos);
      if (quebra < 0) quebra = texto.length;
      const linha = texto.slice(pos, Math.min(quebra, pos + largura_linha));
      linhas.push(quebra - pos > largura_linha ? `${linha}…` : linha);
      pos = quebra + 1;
    }
    inicio_colado.textContent = linhas.join('\n');
    inicio_colado.hidden = false;
    ao_abrir(bytes_fonte);
  });

  arquivo.addEventListener('change', async (evento) => {
    const escolhido = evento.target.files[0];
    if (!escolhido) return;
    const bytes = new Uint8Array(await escolhido.arrayBuffer());
    // The same file chosen again (edited meanwhile) must be read again: the
    // browser tells a change only when the choice differs from the last.
    evento.target.value = '';
    esquece_fonte();
    bytes_fonte = bytes;
    arquivo_aberto.textContent =
      `Aberto: ${escolhido.name} (${bytes.length} bytes). Executar e Próximo usam o arquivo como está, byte a byte, ` +
      'menos as linhas que começam com # (legendas).';
    ao_abrir(bytes);
  });

  // A lesson given whole (the library, Gerar, a link): into Roteiro when it
  // is text the text area keeps as it is, otherwise kept as its bytes, as a
  // file's are, with `descricao` saying where they came from.
  function poe_no_roteiro(bytes, descricao) {
    esquece_fonte();
    let texto = null;
    if (bytes.length <= maior_colagem && !bytes.includes(0x0d)) {
      try {
        texto = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
      } catch {
        texto = null;
      }
    }
    if (texto !== null) {
      roteiro.value = texto;
      return;
    }
    roteiro.value = '';
    bytes_fonte = bytes;
    arquivo_aberto.textContent = `${descricao}: ${bytes.length.toLocaleString('pt-BR')} bytes, guardados como estão, ` +
      'fora da caixa de texto. Executar e Próximo usam esses bytes.';
  }

  return { le_roteiro, poe_no_roteiro, texto: () => roteiro.value };
}
