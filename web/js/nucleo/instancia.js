// The engine's module compiled and instantiated at once, in the caller's
// task, for Emscripten's `instantiateWasm`.  Left to itself, Emscripten
// compiles asynchronously, and the page's first prompt waits a task or more
// for it, with a layout of the page in between.  The module is small (under
// 30 KB), far below what a browser compiles on its main thread at once.
export const instancia_ja = (binario) => (importacoes, recebe) => {
  const instancia = new WebAssembly.Instance(new WebAssembly.Module(binario), importacoes);
  recebe(instancia);
  return instancia.exports;
};
