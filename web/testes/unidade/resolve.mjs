import { pathToFileURL } from 'node:url';

export async function resolve(especificador, contexto, proximo) {
  if (especificador === 'motor-avl') {
    if (!process.env.AVL_MOTOR) throw new Error('AVL_MOTOR does not name the engine');
    return { url: pathToFileURL(process.env.AVL_MOTOR).href, shortCircuit: true };
  }
  return proximo(especificador, contexto);
}
