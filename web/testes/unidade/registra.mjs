// Loaded with `node --import`: lets the page's modules import the engine as
// the bundler gives it to them, `motor-avl`, here from motor_node.mjs, which
// loads the file AVL_MOTOR names (the engine as `make web` builds it, which
// runs under Node.js too).
import { register } from 'node:module';

register('./resolve.mjs', import.meta.url);
