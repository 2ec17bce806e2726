// The storage of "Praticar", never trusted: what it holds is read once and
// then kept in memory, so that a write the browser refuses (storage full,
// or off) loses nothing while the page is open, and the next answer still
// counts; each refusal is reported at once, for the page to say that a
// reload will lose it.  Pure: the storage (getItem, setItem, removeItem) is
// handed in, so that Node can test it with one that fails.

// `armazenamento`: localStorage or a stand-in, or null when the page may
// not use it; `ao_falhar(chave)` is called on each write refused.
export function cria_guarda(armazenamento, ao_falhar) {
  const lidos = new Map(); // chave -> whatever JSON.parse gave

  // Whatever JSON is kept under `chave`: undefined for text that is no
  // JSON, null for nothing kept or no storage.
  function le(chave) {
    if (lidos.has(chave)) return lidos.get(chave);
    let dados = null;
    try {
      const guardado = armazenamento?.getItem(chave) ?? null;
      if (guardado !== null) {
        try {
          dados = JSON.parse(guardado);
        } catch {
          dados = undefined;
        }
      }
    } catch {
      dados = null;
    }
    lidos.set(chave, dados);
    return dados;
  }

  // Keeps `dados` under `chave`; returns whether the storage took it.
  function grava(chave, dados) {
    lidos.set(chave, structuredClone(dados));
    try {
      if (!armazenamento) throw new Error('sem armazenamento');
      armazenamento.setItem(chave, JSON.stringify(dados));
      return true;
    } catch {
      ao_falhar(chave);
      return false;
    }
  }

  function apaga(chave) {
    lidos.set(chave, null);
    try {
      armazenamento?.removeItem(chave);
    } catch {
      // Nothing kept, or nothing to keep it in: memory is already clear.
    }
  }

  return { le: (chave) => structuredClone(le(chave)), grava, apaga };
}
