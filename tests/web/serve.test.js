// make web-serve's server and the figures script, as a user meets them
// when something is missing or in the way.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const { SITE, serve } = require('./support.js');

const TOOLS = path.join(__dirname, '..', '..', 'tools');

describe('serving the page', () => {
  it('says in one line that a port is taken', async () => {
    const { server, url } = await serve(SITE);
    const port = new URL(url).port;
    const run = spawnSync(process.execPath, [path.join(TOOLS, 'web_server.js'), SITE, port], { encoding: 'utf8',
                                                                                             timeout: 10000 });
    server.close();
    assert.strictEqual(run.status, 1);
    assert.strictEqual(run.stdout, '');
    assert.strictEqual(run.stderr, 'web_server.js: port ' + port +
                       ' is taken (by another server?): make web-serve PORT=N serves on another\n');
  });

  it('refuses a port that is no port, and a folder without the page', () => {
    // arguments -> status and the one line said
    const cases = [[[SITE, 'eighty'], 2, /the port is a number from 1 to 65535, not "eighty"/],
                   [[SITE, '70000'], 2, /not "70000"/],
                   [[path.join(SITE, 'none'), '8000'], 1, /holds no page: make web builds it/]];
    for (const [args, status, said] of cases) {
      const run = spawnSync(process.execPath, [path.join(TOOLS, 'web_server.js'), ...args], { encoding: 'utf8',
                                                                                            timeout: 10000 });
      assert.strictEqual(run.status, status, args.join(' '));
      assert.match(run.stderr, said);
      assert.strictEqual(run.stderr.split('\n').length, 2, 'one line: ' + run.stderr);
    }
  });

  it('has the figures script name what it needs', () => {
    const run = spawnSync(process.execPath, [path.join(TOOLS, 'web_figures.js'), path.join(SITE, 'none')],
                          { encoding: 'utf8', timeout: 10000 });
    assert.strictEqual(run.status, 1);
    assert.match(run.stderr, /make web/);
    assert.strictEqual(run.stderr.split('\n').length, 2, 'one line: ' + run.stderr);
  });
});
