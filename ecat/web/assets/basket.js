// The order basket, kept in the browser's local storage for this edition: lines summed per
// item, printed, or downloaded as CSV (UTF-8 with BOM, so spreadsheets read Cyrillic right).
'use strict';
ECAT.Basket = (function (E) {
  var handlers = { changed: function () {} };

  function key() {
    return 'ecat-basket:' + E.editionData.catalogs.map(function (c) { return c.tree + '=' + c.name; }).join('|');
  }

  function load() {
    try {
      var lines = JSON.parse(localStorage.getItem(key()) || '[]');
      return Array.isArray(lines) ? lines.filter(function (l) { return l && typeof l.name === 'string'; }) : [];
    } catch (e) {
      return [];
    }
  }

  function save(lines) {
    try { localStorage.setItem(key(), JSON.stringify(lines)); } catch (e) { /* storage full or refused */ }
    handlers.changed();
  }

  function itemKey(line) { return line.name + '#' + (line.des || '_'); }

  // Lines of the same item are one line with the quantities summed.
  function summed() {
    var byItem = new Map();
    load().forEach(function (line) {
      var k = itemKey(line), have = byItem.get(k);
      if (have) have.qty += line.qty;
      else byItem.set(k, Object.assign({}, line));
    });
    return Array.from(byItem.values());
  }

  function csvField(text) {
    text = String(text === undefined || text === null ? '' : text);
    // A leading formula sign would run as a formula in a spreadsheet.
    if (/^[=+\-@\t\r]/.test(text)) text = "'" + text;
    return /[";\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function csv() {
    var rows = [[E.t('number'), E.t('name'), E.t('designation'), E.t('quantity')]];
    summed().forEach(function (line, i) {
      rows.push([i + 1, E.pick(line.name, line.nameEn), E.pick(line.des, line.desEn), line.qty]);
    });
    return '\uFEFF' + rows.map(function (r) { return r.map(csvField).join(';'); }).join('\r\n') + '\r\n';
  }

  function render() {
    var head = document.querySelector('#basket-table thead tr'), body = document.querySelector('#basket-table tbody');
    E.clear(head); E.clear(body);
    E.byId('basket-title').textContent = E.t('basket');
    [E.t('number'), E.t('name'), E.t('designation'), E.t('quantity'), ''].forEach(function (t) { head.appendChild(E.el('th', null, t)); });
    var lines = summed();
    if (!lines.length) {
      var empty = E.el('tr'), cell = E.el('td', null, E.t('basketEmpty'));
      cell.colSpan = 5;
      empty.appendChild(cell);
      body.appendChild(empty);
    }
    lines.forEach(function (line, i) {
      var tr = E.el('tr');
      tr.appendChild(E.el('td', null, i + 1));
      tr.appendChild(E.el('td', null, E.pick(line.name, line.nameEn)));
      tr.appendChild(E.el('td', null, E.pick(line.des, line.desEn)));
      var qtyCell = E.el('td'), qty = E.el('input');
      qty.type = 'number'; qty.min = '1'; qty.value = line.qty;
      qty.addEventListener('change', function () { setQuantity(line, Math.max(1, Number(qty.value) || 1)); });
      qtyCell.appendChild(qty);
      tr.appendChild(qtyCell);
      var removeCell = E.el('td'), remove = E.el('button', null, E.t('remove'));
      remove.type = 'button';
      remove.addEventListener('click', function () { setQuantity(line, 0); });
      removeCell.appendChild(remove);
      tr.appendChild(removeCell);
      body.appendChild(tr);
    });
  }

  function setQuantity(line, qty) {
    var k = itemKey(line), rest = load().filter(function (l) { return itemKey(l) !== k; });
    if (qty > 0) rest.push(Object.assign({}, line, { qty: qty }));
    save(rest);
    render();
  }

  function download() {
    var blob = new Blob([csv()], { type: 'text/csv;charset=utf-8' });
    var link = E.el('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'order.csv';
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
  }

  return {
    init: function (on) {
      handlers = on;
      E.byId('basket-print').addEventListener('click', function () { window.print(); });
      E.byId('basket-csv').addEventListener('click', download);
      E.byId('basket-clear').addEventListener('click', function () { save([]); render(); });
      E.byId('basket-close').addEventListener('click', function () { E.byId('basket-panel').hidden = true; });
    },
    add: function (row, qty) {
      var lines = load();
      lines.push({ tree: row.tree, child: row.child, name: row.name, des: row.des, nameEn: row.nameEn, desEn: row.desEn,
                   qty: Math.max(1, Number(qty) || 1) });
      save(lines);
      if (!E.byId('basket-panel').hidden) render();
    },
    count: function () { return summed().length; },
    open: function () { var panel = E.byId('basket-panel'); panel.hidden = !panel.hidden; render(); },
    render: render,
    csv: csv,
  };
})(ECAT);
