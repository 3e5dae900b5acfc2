// Writes a style sheet without its comments and blank lines, as the page
// serves it (the source keeps them):
//
//   node compact.mjs IN.css OUT.css
//
// A comment is everything from slash-star to the next star-slash; the
// page's own style sheets have no such text inside a string.
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const text = readFileSync(input, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '')
  .split('\n').map((l) => l.trimEnd()).filter((l) => l.trim() !== '').join('\n');
writeFileSync(output, text + '\n');
