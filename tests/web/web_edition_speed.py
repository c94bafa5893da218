#!/usr/bin/env python3
"""Speed and size of the web edition of a generated catalog, in headless Chromium (timings from
the page's performance entries), opened from its folder and from a local web server.

Usage: web_edition_speed.py ECAT_CLI [--rows N] [--pictures M]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_edition_test as w  # noqa: E402  (the browser set-up)
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SELECT = """
  var done = arguments[arguments.length - 1], c = ECAT.catalogs[arguments[0]], times = [];
  var ix = ECAT.searchIndex[arguments[0]].rows, rows = ix.length / 7;
  function one(k) {
    if (k >= 8) { done(times); return; }
    var target = ix[7 * ((k * 19997 + 12345) % rows)], t0 = performance.now();
    location.hash = '#/' + arguments[0] + '/' + target;
    (function poll() {
      var sel = document.querySelector('#tree .row.selected'), img = document.querySelector('#picture img');
      var row = c.rows.get(target);
      if (sel && Number(sel.dataset.child) === target && row && document.getElementById('details-title').textContent === ECAT.rowName(row)
          && document.querySelectorAll('#details li').length && (!img || img.complete)) {
        times.push(performance.now() - t0);
        requestAnimationFrame(function () { one(k + 1); });
      } else setTimeout(poll, 1);
    })();
  }
  one(0);
""".replace('arguments[0]', 'TREE')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('cli')
    parser.add_argument('--rows', type=int, default=100000)
    parser.add_argument('--pictures', type=int, default=200)
    args = parser.parse_args()
    temp = tempfile.mkdtemp(prefix='ecat-web-speed-')
    server = None
    try:
        workspace = os.path.join(temp, 'ws')
        os.mkdir(workspace)
        run = lambda *a: subprocess.run([args.cli, *a], cwd=workspace, check=True, capture_output=True, text=True).stdout
        run('init')
        tree = run('synth', '--rows', str(args.rows), '--pictures', str(args.pictures)).split()[0]
        folder = os.path.join(temp, 'web')
        t0 = time.monotonic()
        summary = run('publish-web', tree, '--out', folder).split('\t')
        publish = time.monotonic() - t0
        size = lambda path: sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(path) for f in fs)
        pictures, total, rows = size(os.path.join(folder, 'pictures')), size(folder), int(summary[2])
        print('publish %.1f s: %d rows, %d pictures' % (publish, rows, int(summary[3])))
        print('size %.1f MB; pictures %.1f MB; limit 1.5 x pictures + 30 B x rows = %.1f MB'
              % (total / 1e6, pictures / 1e6, (1.5 * pictures + 30 * rows) / 1e6))

        server = subprocess.Popen([sys.executable, '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = int(server.stdout.readline().split(' port ')[1].split()[0])
        driver = w.chromium(os.path.join(temp, 'profile'), temp)
        try:
            for base in ('file://' + folder + '/index.html', 'http://127.0.0.1:%d/index.html' % port):
                opens = []
                for _ in range(3):
                    driver.get('about:blank')
                    driver.get(base + '#/' + tree)
                    WebDriverWait(driver, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == 'true')
                    opens.append(driver.execute_script("return performance.getEntriesByName('ecat-tree-shown')[0].startTime"))
                WebDriverWait(driver, 60).until(lambda d: d.execute_script('return !!ECAT.searchIndex[arguments[0]]', tree))
                driver.set_script_timeout(60)
                select = driver.execute_async_script(SELECT.replace('TREE', "'" + tree + "'"))
                search = driver.execute_script("""
                  var tree = arguments[0], har = ECAT.searchIndex[tree].har, values = 0, times = [], found = 0;
                  Object.keys(har).forEach(function (k) { values += har[k][0].length; });
                  var first = Object.keys(har)[0];
                  [[first, 2, '5'], [first, 4, '1']].forEach(function (c) {
                    var t0 = performance.now();
                    found = ECAT.Search.run(tree, [{field: c[0], op: c[1], value: c[2]}]).length;
                    times.push(performance.now() - t0);
                  });
                  return [values, times];""", tree)
                print('%s: open to first rows %s ms; row to details and picture %s ms; search over %d values %s ms'
                      % (base.split(':')[0], [round(x) for x in opens], [round(x) for x in select], search[0],
                         [round(x) for x in search[1]]))
        finally:
            driver.quit()
    finally:
        if server:
            server.terminate()
            server.wait(10)
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == '__main__':
    main()
