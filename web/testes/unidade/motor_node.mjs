// The engine as the page's modules import it (`motor-avl`), under Node.js:
// instantiated at once from the module's bytes, as the page's bundle does
// (empacota.mjs), read from the file beside the engine that AVL_MOTOR names.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { motor_de } from '../../js/motor/instancia.js';

const caminho = process.env.AVL_MOTOR;
if (!caminho) throw new Error('AVL_MOTOR does not name the engine');
const cria_motor = createRequire(import.meta.url)(caminho);

export default motor_de(cria_motor, readFileSync(caminho.replace(/\.js$/, '.wasm')));
