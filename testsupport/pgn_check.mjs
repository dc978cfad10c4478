#!/usr/bin/env node
// Reads a PGN file with an independent PGN library (chess.js) and prints one
// line per game, in file order:
//
//   <plies> <FEN>      plies of the main line and the position after them
//   error: <text>      the game could not be read, or a move in it is illegal
//
// The main line is loaded with chess.js's own PGN reader (loadPgn). Variation
// moves are not played by that reader, so every line, variations included, is
// also replayed move by move from its own start position; an illegal move
// anywhere makes the game an error.
//
// Usage: node pgn_check.mjs [--strict] FILE
//   --strict  refuse SAN that is not exactly standard (e.g. needless
//             disambiguation), as chess.js's strict mode does.
//
// chess.js is taken from CHESSJS_DIR when it is set (the package directory
// itself, or a directory whose node_modules holds it), otherwise from the
// usual node resolution (node_modules above this script, NODE_PATH).
//
// Exit status: 0 when every game loaded, 1 when some game did not, 2 when the
// file or chess.js cannot be read or the command line is wrong.

import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

function fail(text) {
  process.stderr.write(`pgn_check: ${text}\n`);
  process.exit(2);
}

function loadChessJs() {
  const dir = process.env.CHESSJS_DIR;
  try {
    if (dir) {
      const root = path.resolve(dir);
      const req = createRequire(path.join(root, 'index.js'));
      if (existsSync(path.join(root, 'package.json'))) {
        const pkg = JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8'));
        if (pkg.name === 'chess.js') return req(root);
      }
      return req('chess.js');
    }
    return createRequire(import.meta.url)('chess.js');
  } catch (e) {
    fail(`cannot load chess.js${dir ? ` from ${dir}` : ''} (set CHESSJS_DIR): ${e.message.split('\n')[0]}`);
  }
  return null;
}

// Splits the text into games. A game begins at a tag line that follows
// movetext; tag-like lines inside a brace comment do not count.
function splitGames(text) {
  const games = [];
  let cur = [];
  let hasMoves = false;
  let inComment = false;
  for (const line of text.split('\n')) {
    if (!inComment && line.startsWith('%')) continue; // escape line
    const isTag = !inComment && /^\s*\[\s*[A-Za-z0-9_]+\s+"/.test(line);
    if (isTag && hasMoves) {
      games.push(cur.join('\n'));
      cur = [];
      hasMoves = false;
    }
    cur.push(line);
    if (isTag) continue;
    for (let i = 0; i < line.length; i++) {
      const c = line[i];
      if (inComment) {
        if (c === '}') inComment = false;
      } else if (c === '{') {
        inComment = true;
        hasMoves = true;
      } else if (c === ';') {
        hasMoves = true;
        break;
      } else if (c !== ' ' && c !== '\t') {
        hasMoves = true;
      }
    }
  }
  if (cur.some((l) => l.trim() !== '')) games.push(cur.join('\n'));
  return games;
}

function tagsAndMoves(gameText) {
  const lines = gameText.split('\n');
  let i = 0;
  const tags = {};
  for (; i < lines.length; i++) {
    const line = lines[i];
    if (line.trim() === '') continue;
    const m = /^\s*\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]/.exec(line);
    if (!m) break;
    tags[m[1]] = m[2].replace(/\\(["\\])/g, '$1');
  }
  return { tags, movetext: lines.slice(i).join('\n') };
}

const TOKEN = new RegExp(
  [
    '(\\{[^}]*\\})', // 1 comment
    '(;[^\\n]*)', // 2 rest-of-line comment
    '(\\$\\d+)', // 3 NAG
    '(1-0|0-1|1/2-1/2|\\*)', // 4 result
    '(O-O-O|O-O|0-0-0|0-0)([+#]?)', // 5,6 castling and its check sign
    '(\\d+\\s*\\.*)', // 7 move number
    '(\\.+)', // 8 stray full stops (as in "12. ...")
    '([!?]+)', // 9 move symbol standing apart
    '(\\()', // 10
    '(\\))', // 11
    '([A-Za-z][A-Za-z0-9=+#-]*)', // 12 SAN (suffix symbols follow it)
    '(\\s+)', // 13
  ].join('|'),
  'y',
);

// Plays every line of the movetext, variations included, from its own start
// position; throws an Error naming the first move that cannot be played.
function replayAllLines(Chess, startFen, movetext, strict) {
  const board = startFen ? new Chess(startFen) : new Chess();
  const stack = [];
  let before = null; // position before the last move of the current line
  let ply = 0;
  TOKEN.lastIndex = 0;
  while (TOKEN.lastIndex < movetext.length) {
    const at = TOKEN.lastIndex;
    const m = TOKEN.exec(movetext);
    if (!m) throw new Error(`unexpected character '${movetext[at]}' in movetext`);
    let san = null;
    if (m[5]) san = m[5].replace(/0/g, 'O') + m[6];
    else if (m[12]) san = m[12];
    if (san) {
      const fen = board.fen();
      try {
        board.move(san, { strict });
      } catch {
        const where = stack.length ? `variation (depth ${stack.length})` : 'main line';
        throw new Error(`illegal move in ${where}: ${san}`);
      }
      before = fen;
      if (!stack.length) ply++;
    } else if (m[10]) {
      if (before === null) throw new Error('variation without a move before it');
      stack.push({ after: board.fen(), before });
      board.load(before);
      before = null;
    } else if (m[11]) {
      if (!stack.length) throw new Error('unmatched ")"');
      const s = stack.pop();
      board.load(s.after);
      before = s.before;
    }
  }
  if (stack.length) throw new Error('unclosed variation');
  return ply;
}

function checkGame(Chess, gameText, strict) {
  const chess = new Chess();
  chess.loadPgn(gameText, { strict });
  const plies = chess.history().length;
  const { tags, movetext } = tagsAndMoves(gameText);
  const fenKey = Object.keys(tags).find((k) => k.toLowerCase() === 'fen');
  const replayed = replayAllLines(Chess, fenKey ? tags[fenKey] : null, movetext, strict);
  if (replayed !== plies) {
    throw new Error(`main line read as ${plies} plies by chess.js but ${replayed} when replayed`);
  }
  return `${plies} ${chess.fen()}`;
}

const args = process.argv.slice(2);
const strict = args[0] === '--strict';
if (strict) args.shift();
if (args.length !== 1) fail('usage: node pgn_check.mjs [--strict] FILE');

let text;
try {
  text = readFileSync(args[0], 'utf8');
} catch (e) {
  fail(`cannot read ${args[0]}: ${e.message}`);
}
const { Chess } = loadChessJs();
text = text.replace(/^\uFEFF/, '').replace(/\r\n/g, '\n');

let failed = 0;
const out = [];
for (const gameText of splitGames(text)) {
  try {
    out.push(checkGame(Chess, gameText, strict));
  } catch (e) {
    out.push(`error: ${String(e.message).split('\n')[0]}`);
    failed++;
  }
}
process.stdout.write(out.length ? out.join('\n') + '\n' : '');
process.exit(failed ? 1 : 0);
