// Search over the edition's index: names, designations and characteristic values with the
// operators of the desktop search window. Every criterion must hold.
'use strict';
ECAT.Search = (function (E) {
  var NAME = 'name', DES = 'des';
  var handlers = { open: function () {} };

  function readNumber(text) {
    var plain = String(text).trim().replace(',', '.');
    return /^-?(\d+\.?\d*|\.\d+)$/.test(plain) ? parseFloat(plain) : null;
  }

  // One comparison of a stored text with a criterion, as the desktop search makes it; `lower` is
  // the criterion's value in lower case.
  function test(op, stored, value, number, lower) {
    stored = stored === null || stored === undefined ? '' : String(stored);
    switch (op) {
      case 1: return stored !== value;
      case 2: case 3: {
        var s = readNumber(stored);
        var larger = (number !== null && s !== null) ? s > number : stored > value;
        var smaller = (number !== null && s !== null) ? s < number : stored < value;
        return op === 2 ? larger : smaller;
      }
      case 4: return stored.toLocaleLowerCase().indexOf(lower) >= 0;
      case 5: return stored.toLocaleLowerCase().indexOf(lower) < 0;
      default: return stored === value;
    }
  }

  // Calls `hit` with the row number of every row that meets one criterion (a row may come twice).
  function matches(index, criterion, hit) {
    var op = criterion.op, value = criterion.value, number = readNumber(value), lower = value.toLocaleLowerCase();
    var rows = index.rows, en = E.en();
    if (criterion.field === NAME || criterion.field === DES) {
      var offset = (criterion.field === NAME ? 3 : 4) + (en ? 2 : 0);
      for (var i = 0, n = 0; i < rows.length; i += 7, ++n) {
        var text = rows[i + offset] || (en ? rows[i + offset - 2] : '');
        if (test(op, text, value, number, lower)) hit(n);
      }
      return;
    }
    var column = index.har[criterion.field];
    if (!column) return;
    var numbers = column[0], values = column[1], valuesEn = column[2];
    for (var k = 0; k < numbers.length; ++k)
      if (test(op, en && valuesEn[k] !== 0 ? valuesEn[k] : values[k], value, number, lower)) hit(numbers[k]);
  }

  // Rows that meet every criterion, in display order. A row's count of criteria met so far goes
  // up by one at most per criterion, so no set is built for any of them.
  function run(tree, criteria) {
    var index = E.searchIndex[tree], met = new Uint16Array(index.rows.length / 7), found = [];
    criteria.forEach(function (criterion, c) {
      matches(index, criterion, function (n) { if (met[n] === c) met[n] = c + 1; });
    });
    if (!criteria.length) return found;
    for (var n = 0, r = index.rows; n < met.length; ++n) {
      if (met[n] !== criteria.length) continue;
      var i = n * 7;
      found.push({ child: r[i], name: E.pick(r[i + 3], r[i + 5]), des: E.pick(r[i + 4], r[i + 6]) });
    }
    return found;
  }

  function parameterOptions(select) {
    var har = E.editionData.har;
    E.clear(select);
    var add = function (value, text) { var o = E.el('option', null, text); o.value = value; select.appendChild(o); };
    Object.keys(har).forEach(function (key) { var name = E.en() ? har[key][1] : har[key][0]; if (name) add(key, name); });
    add(NAME, E.t('name'));
    add(DES, E.t('designation'));
  }

  function addCriterion() {
    var row = E.el('div', 'criterion');
    var parameter = E.el('select', 'parameter'), op = E.el('select', 'operator'), value = E.el('input', 'value');
    parameterOptions(parameter);
    E.t('ops').forEach(function (text, i) { var o = E.el('option', null, text); o.value = i; op.appendChild(o); });
    value.type = 'text';
    value.addEventListener('keydown', function (event) { if (event.key === 'Enter') E.byId('search-run').click(); });
    row.appendChild(parameter); row.appendChild(op); row.appendChild(value);
    E.byId('criteria').appendChild(row);
  }

  function criteria() {
    return Array.from(document.querySelectorAll('#criteria .criterion')).map(function (row) {
      return { field: row.querySelector('.parameter').value, op: Number(row.querySelector('.operator').value),
               value: row.querySelector('.value').value.trim() };
    }).filter(function (c) { return c.value !== ''; });
  }

  function showResults(tree, found) {
    var list = E.byId('search-results');
    E.clear(list);
    E.byId('search-count').textContent = E.t('found') + found.length;
    found.slice(0, 500).forEach(function (hit) {
      var item = E.el('li'), link = E.el('a', null, hit.name + (hit.des ? ' ' + hit.des : ''));
      link.href = E.hash(tree, hit.child);
      item.appendChild(link);
      list.appendChild(item);
    });
  }

  return {
    init: function (on) {
      handlers = on;
      E.byId('criterion-add').addEventListener('click', addCriterion);
      E.byId('search-close').addEventListener('click', function () { E.byId('search-panel').hidden = true; });
      E.byId('search-run').addEventListener('click', function () {
        var tree = handlers.tree();
        if (!tree) return;
        var list = criteria();
        if (!list.length) return;
        E.loadSearch(tree).then(function () { showResults(tree, run(tree, list)); });
      });
    },
    open: function () {
      var panel = E.byId('search-panel');
      panel.hidden = !panel.hidden;
      if (!panel.hidden && !document.querySelector('#criteria .criterion')) addCriterion();
      var tree = handlers.tree();
      if (!panel.hidden && tree) E.loadSearch(tree);
    },
    relabel: function () {
      document.querySelectorAll('#criteria .criterion').forEach(function (row) {
        var parameter = row.querySelector('.parameter'), chosen = parameter.value;
        parameterOptions(parameter);
        parameter.value = chosen;
        Array.from(row.querySelector('.operator').options).forEach(function (o, i) { o.textContent = E.t('ops')[i]; });
      });
    },
    run: run,
  };
})(ECAT);
