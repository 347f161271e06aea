// The page's server, scripts/web-serve.mjs, as `make web` runs it and as a hostile client meets it: what
// it answers to bad names, links and faults, that it serves on after each, and how `make web` takes a bad
// BREVANDIL_WEB_PORT.
//
// Usage: node tests/web/serve_test.mjs
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

const Repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const Server = path.join(Repository, 'scripts/web-serve.mjs');
const WaitMs = 60000;

// A folder like build/web/bin: the page, a file below it, and links out of it and within it.
function makeFolder() {
  const top = mkdtempSync(path.join(os.tmpdir(), 'brevandil-serve-'));
  const outside = path.join(top, 'outside');
  const folder = path.join(top, 'bin');
  mkdirSync(outside);
  mkdirSync(path.join(folder, 'sub'), { recursive: true });
  writeFileSync(path.join(outside, 'secret.txt'), 'not to be served\n');
  writeFileSync(path.join(folder, 'brevandil.html'), '<!doctype html>\n');
  writeFileSync(path.join(folder, 'sub', 'inner.js'), 'inner\n');
  symlinkSync('/etc', path.join(folder, 'etc'));
  symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'secret.txt'));
  symlinkSync('sub/inner.js', path.join(folder, 'alias.js'));
  symlinkSync('loop', path.join(folder, 'loop'));
  return { top, folder };
}

// One request sent as written (no normalising of its path), answered with its status and body.
function get(port, target, method = 'GET') {
  return new Promise((resolve, reject) => {
    const sent = request({ host: '127.0.0.1', port, method, path: target, timeout: WaitMs }, response => {
      const parts = [];
      response.on('data', part => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(parts).toString() }));
    });
    sent.on('timeout', () => sent.destroy(new Error(`${method} ${target}: no answer in ${WaitMs} ms`)));
    sent.on('error', reject);
    sent.end();
  });
}

describe('web-serve.mjs', () => {
  let folder;
  let top;
  let server;
  let port;
  let errors = '';

  before(async () => {
    ({ top, folder } = makeFolder());
    server = spawn(process.execPath, [Server, folder, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stderr.setEncoding('utf8');
    server.stderr.on('data', text => { errors += text; });
    port = await new Promise((resolve, reject) => {
      let said = '';
      const timer = setTimeout(() => reject(new Error(`the server said no URL in ${WaitMs} ms: ${said}${errors}`)), WaitMs);
      server.stdout.setEncoding('utf8');
      server.stdout.on('data', text => {
        said += text;
        const found = said.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
        if (found) {
          clearTimeout(timer);
          resolve(Number(found[1]));
        }
      });
      server.once('exit', code => reject(new Error(`the server ended with ${code}: ${errors}`)));
    });
  });

  after(() => {
    if (server) server.kill();
    if (top) rmSync(top, { recursive: true, force: true });
  });

  test('answers each request by what it names, and serves on after every one', async () => {
    for (const [method, target, status, body] of [
      ['GET', '/brevandil.html', 200, '<!doctype html>\n'],
      ['GET', '/', 200, '<!doctype html>\n'],
      ['HEAD', '/brevandil.html', 200, ''],
      ['GET', '/sub/inner.js', 200, 'inner\n'],
      ['GET', '/alias.js', 200, 'inner\n'],            // a link that stays inside the folder
      ['GET', '/%zz', 400, ''],                         // not a %-encoding
      ['GET', '/%E0%A4%A', 400, ''],                    // a UTF-8 sequence cut short
      ['GET', '/brevandil.html%00', 400, ''],           // no file name holds a NUL
      ['GET', '/etc/passwd', 404, ''],                  // a link to a folder outside
      ['GET', '/etc/hostname', 404, ''],
      ['GET', '/secret.txt', 404, ''],                  // a link to a file outside
      ['GET', '/../outside/secret.txt', 404, ''],
      ['GET', '/%2e%2e/outside/secret.txt', 404, ''],
      ['GET', '/sub', 404, ''],                          // a folder is not a file
      ['GET', '/missing.wasm', 404, ''],
      ['POST', '/brevandil.html', 405, ''],
      ['GET', '/brevandil.html', 200, '<!doctype html>\n'],
    ]) {
      const answer = await get(port, target, method);
      assert.deepEqual([answer.status, answer.body], [status, body], `${method} ${target}`);
    }
    assert.equal(server.exitCode, null, 'the server has ended');
  });

  test('answers a fault of its folder with 500, says so in one line, and serves on', async () => {
    const before = errors;
    const answer = await get(port, '/loop');
    assert.equal(answer.status, 500);
    assert.equal((await get(port, '/brevandil.html')).status, 200);
    const said = errors.slice(before.length);
    assert.match(said, /^web-serve: GET \/loop: [^\n]*ELOOP[^\n]*\n$/);
    assert.equal(server.exitCode, null, 'the server has ended');
  });
});

describe('make web', () => {
  test('names BREVANDIL_WEB_PORT and what it takes, in one line, when it is no port', () => {
    for (const value of ['abc', '-1', '65536', '8080x', '1e3', '123456789012345678901234567890']) {
      const run = spawnSync('bash', [path.join(Repository, 'scripts/web.sh')], {
        env: { ...process.env, BREVANDIL_WEB_PORT: value }, encoding: 'utf8', timeout: 10 * WaitMs,
      });
      assert.equal(run.status, 2, `BREVANDIL_WEB_PORT=${value}: ${run.stdout}${run.stderr}`);
      assert.equal(run.stdout, '', `BREVANDIL_WEB_PORT=${value}`);
      assert.match(run.stderr, /^make web: BREVANDIL_WEB_PORT=\S+ is no port: it takes a number from 0 to 65535 \(0 takes a free one\)\n$/,
                   `BREVANDIL_WEB_PORT=${value}`);
    }
  });
});
