export async function resolve(especificador, contexto, proximo) {
  if (especificador === 'motor-avl') return { url: new URL('./motor_node.mjs', import.meta.url).href, shortCircuit: true };
  return proximo(especificador, contexto);
}
