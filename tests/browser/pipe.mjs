// The page's WebAssembly program under node with standard input and output
// as pipes, for comparisons with the native program over many designs:
//
//   node tests/browser/pipe.mjs build-browser/page < input > output
//
// Standard input is read whole first; the program sees a pipe that ends
// there. The exit status is the program's.
import { readFileSync, writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const dir = resolve(process.argv[2] || 'build-browser/page');
const require = createRequire(import.meta.url);
const factory = require(`${dir}/zwrotnica.js`);

let input = readFileSync(0);
let at = 0;

function writeAll(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    done += writeSync(fd, bytes, done, bytes.length - done);
  }
}

const module = await factory({
  zwTerminal: false,
  zwInputEnded: () => at >= input.length,
  zwWaitInput: () => Promise.resolve(input.length - at),
  zwPeekInput: () => (at < input.length ? input[at] : -1),
  zwTakeInput(size) {
    const n = Math.min(size, input.length - at);
    const bytes = input.subarray(at, at + n);
    at += n;
    return bytes;
  },
  zwWrite: (stream, bytes) => writeAll(stream, bytes),
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(readFileSync(`${dir}/zwrotnica.wasm`), imports)
      .then((r) => receive(r.instance));
    return {};
  },
});
let code;
try {
  code = await module.ccall('main', 'number', [], [], { async: true });
  module._exit(code);
} catch (e) {
  if (!e || typeof e.status !== 'number') {
    throw e;
  }
  code = e.status;
}
input = null;
process.exitCode = code;
