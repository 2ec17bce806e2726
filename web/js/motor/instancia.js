// The engine's module compiled and instantiated at once, in the caller's
// task, for Emscripten's `instantiateWasm`.  Left to itself, Emscripten
// compiles asynchronously, and the page's first prompt waits a task or more
// for it, with a layout of the page in between.  The module is small (under
// 30 KB), far below what a browser compiles on its main thread at once.
const instancia_ja = (binario) => (importacoes, recebe) => {
  const instancia = new WebAssembly.Instance(new WebAssembly.Module(binario), importacoes);
  recebe(instancia);
  return instancia.exports;
};

// Emscripten's factory `cria_motor`, made to instantiate from `binario`.
export const motor_de = (cria_motor, binario) => (opcoes) =>
  cria_motor({ ...opcoes, instantiateWasm: instancia_ja(binario) });

// The module's bytes from the base64 text the script carries them in, by
// the browser's own decoder: a loop over 40,000 characters in the script
// would be hot enough, at the page's start, to be optimised on the side.
export function decodifica_base64(texto) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(texto);
  const binario = atob(texto);
  const bytes = new Uint8Array(binario.length);
  for (let i = 0; i < binario.length; i++) bytes[i] = binario.charCodeAt(i);
  return bytes;
}
