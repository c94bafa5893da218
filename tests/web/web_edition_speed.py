#!/usr/bin/env python3
"""Speed and size of the web edition of a generated catalog, in headless Chromium, opened from its
folder and from a local web server. Every browser time is read from the page's performance
entries: the 'ecat-tree-shown' mark of opening and the 'ecat-row-shown' measures the page writes
when a row's details and its decoded picture are painted.

Usage: web_edition_speed.py ECAT_CLI [--rows N] [--pictures M] [--runs K]
       web_edition_speed.py --edition DIR --tree TREE [--runs K] [--json]
The second form measures an edition that is there (the benchmark program publishes it); --json
prints the figures as one JSON object. Exit code 3: the browser or its driver is missing."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Rows spread over the tree in threes: one shown on no illustration, one on another illustration,
# then another part of that same illustration (what a click on a label or the next row asks for).
# Read once all chunks are there; the kinds are 'plain', 'drawing' and 'same'.
PICK = """
  var tree = arguments[0], runs = arguments[1], c = ECAT.catalogs[tree], ix = ECAT.rowIndex[tree].rows;
  var drawn = [], plain = [], owners = new Map();
  for (var i = 0; i < ix.length; i += 7) {
    var row = c.rows.get(ix[i]), at = row, steps = 0;
    while (at && !at.ill && ++steps < 10000) at = c.rows.get(at.parent);
    if (at && at.ill) { drawn.push(ix[i]); owners.set(ix[i], at.child); } else plain.push(ix[i]);
  }
  var targets = [];
  for (var k = 0; targets.length < runs; ++k) {
    var pick = function (list) { return list[(k * 19997 + 12345) % list.length]; };
    if (plain.length) targets.push([pick(plain), 'plain']);
    if (!drawn.length) { if (!plain.length) break; continue; }
    var target = pick(drawn), owner = owners.get(target);
    targets.push([target, 'drawing']);
    var same = (c.kids.get(owner) || []).concat([owner]).filter(function (x) { return x !== target; });
    if (same.length) targets.push([same[k % same.length], 'same']);
  }
  return targets.slice(0, runs);
"""

# A row asked for by its URL, timed from asking to the page's measure of it being shown.
SELECT = """
  var tree = arguments[0], targets = arguments[1], done = arguments[arguments.length - 1], times = {};
  function one(k) {
    if (k >= targets.length) { done(times); return; }
    var target = targets[k][0], kind = targets[k][1], hash = '#/' + encodeURIComponent(tree) + '/' + target;
    if (location.hash === hash) { one(k + 1); return; }
    var t0 = performance.now(), late = setTimeout(function () { observer.disconnect(); done('row ' + target + ' not shown'); }, 20000);
    var observer = new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (e) {
        if (e.name !== 'ecat-row-shown' || e.detail !== target || e.startTime < t0 - 1) return;
        observer.disconnect();
        clearTimeout(late);
        (times[kind] = times[kind] || []).push(e.startTime + e.duration - t0);
        setTimeout(function () { one(k + 1); }, 50);
      });
    });
    observer.observe({ type: 'measure' });
    location.hash = hash;
  }
  one(0);
"""

# One criterion on the largest characteristic column, then one on every column (every value read);
# beside them a plain scan of the same values, the least any search over them costs.
SEARCH = """
  var tree = arguments[0], har = ECAT.searchIndex[tree].har, keys = Object.keys(har), values = 0;
  keys.forEach(function (k) { values += har[k][1].length; });
  var largest = keys.slice().sort(function (a, b) { return har[b][1].length - har[a][1].length; })[0];
  var searches = [[{field: largest, op: 4, value: '1'}], [{field: largest, op: 2, value: '5'}],
                  keys.map(function (k) { return {field: k, op: 5, value: 'zzz'}; })];
  var times = [], scan = [], found = [];
  searches.forEach(function (criteria) {
    var t0 = performance.now();
    found.push(ECAT.Search.run(tree, criteria).length);
    times.push(performance.now() - t0);
  });
  for (var r = 0; r < 3; ++r) {
    var t0 = performance.now(), hits = 0;
    keys.forEach(function (k) { var v = har[k][1]; for (var i = 0; i < v.length; ++i) if (String(v[i]).indexOf('1') >= 0) ++hits; });
    scan.push(performance.now() - t0);
  }
  return {values: values, times: times, scan: scan, found: found};
"""


def missing_browser():
    """What of the browser set-up is missing, or None."""
    missing = [name for name in ('chromium', 'chromedriver') if not (shutil.which(name) or os.path.exists('/usr/bin/' + name))]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append('the Python module selenium')
    return ', '.join(missing) or None


def measure(folder, tree, runs, temp):
    """Opening, selecting and searching the edition from file:// and from http.server."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import web_edition_test as w
    from selenium.webdriver.support.ui import WebDriverWait

    figures = {}
    server = subprocess.Popen([sys.executable, '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = int(server.stdout.readline().split(' port ')[1].split()[0])
        driver = w.chromium(os.path.join(temp, 'profile'), temp)
        try:
            driver.set_script_timeout(120)
            bases = (('file', 'file://' + os.path.abspath(folder) + '/index.html'),
                     ('http', 'http://127.0.0.1:%d/index.html' % port))
            driver.get(bases[0][1] + '#/' + tree)
            driver.execute_async_script('ECAT.loadSearch(arguments[0]).then(arguments[1], arguments[1]);', tree)
            targets = driver.execute_script(PICK, tree, 3 * max(runs, 8))
            for name, base in bases:
                opens = []
                for _ in range(max(3, runs // 2)):
                    driver.get('about:blank')
                    driver.get(base + '#/' + tree)
                    WebDriverWait(driver, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == 'true')
                    opens.append(driver.execute_script("return performance.getEntriesByName('ecat-tree-shown')[0].startTime"))
                # Rows asked for by URL in a page that has read only what opening reads.
                WebDriverWait(driver, 60).until(lambda d: d.execute_script('return !!ECAT.rowIndex[arguments[0]]', tree))
                select = driver.execute_async_script(SELECT, tree, targets)
                if not isinstance(select, dict):
                    raise RuntimeError(select)
                # The search reads every chunk once, when its panel is first opened.
                load = driver.execute_async_script(
                    'var done = arguments[1], t0 = performance.now();'
                    'ECAT.loadSearch(arguments[0]).then(function () { done(performance.now() - t0); }, function (e) { done(-1); });',
                    tree)
                if load < 0:
                    raise RuntimeError('the page could not read its search data')
                search = driver.execute_script(SEARCH, tree)
                figures[name] = {'open': opens, 'select': sum(select.values(), []), 'selectKinds': select, 'searchLoad': load, 'search': search['times'], 'scan': search['scan'],
                                 'values': search['values'], 'found': search['found']}
        finally:
            driver.quit()
    finally:
        server.terminate()
        server.wait(10)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('cli', nargs='?')
    parser.add_argument('--rows', type=int, default=100000)
    parser.add_argument('--pictures', type=int, default=200)
    parser.add_argument('--runs', type=int, default=16)
    parser.add_argument('--edition')
    parser.add_argument('--tree')
    parser.add_argument('--json', action='store_true')
    args = parser.parse_args()
    if not args.edition and not args.cli:
        parser.error('name ecat-cli, or an edition with --edition and --tree')
    missing = missing_browser()
    if missing:
        print('missing: %s (Debian packages chromium, chromium-driver, python3-selenium; '
              'scripts/install-deps.sh --tests installs them)' % missing, file=sys.stderr)
        return 3
    temp = tempfile.mkdtemp(prefix='ecat-web-speed-')
    try:
        folder, tree = args.edition, args.tree
        if not folder:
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
        figures = measure(folder, tree, args.runs, temp)
        if args.json:
            print(json.dumps(figures))
        else:
            for name, f in figures.items():
                print('%s: open to first rows %s ms; row to details and picture %s ms; search data read in %d ms; '
                      'search over %d values %s ms (plain scan %s ms)'
                      % (name, [round(x) for x in f['open']],
                         '; '.join('%s %s' % (kind, [round(x) for x in times]) for kind, times in f['selectKinds'].items()),
                         f['searchLoad'],
                         f['values'], [round(x) for x in f['search']], [round(x) for x in f['scan']]))
    finally:
        shutil.rmtree(temp, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
