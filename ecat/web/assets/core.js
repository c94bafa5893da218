// The reader's shared state: the edition's data as their scripts deliver them, texts in both
// languages, and small helpers. Names and values are only ever put in as text.
'use strict';
var ECAT = (function () {
  var texts = {
    ru: {
      catalogs: 'Каталоги', pages: 'Информация', productPage: 'Информация об изделии', search: 'Поиск',
      basket: 'Заказ', designation: 'Обозначение', lkn: 'ЛКН', quantity: 'Количество', position: 'Позиция',
      fit: 'Вписать', find: 'Найти', close: 'Закрыть', addCriterion: 'Ещё условие', found: 'Найдено: ',
      name: 'Наименование', addToBasket: 'В заказ', qty: 'Количество', print: 'Печать', csv: 'Скачать CSV',
      clear: 'Очистить', number: '№', remove: 'Убрать', basketEmpty: 'Заказ пуст.', noPicture: 'Нет рисунка',
      ops: ['равно', 'не равно', 'больше', 'меньше', 'содержит', 'не содержит'], notFound: 'Строка не найдена'
    },
    en: {
      catalogs: 'Catalogs', pages: 'Information', productPage: 'Product information', search: 'Search',
      basket: 'Order', designation: 'Part Number', lkn: 'LKN', quantity: 'Quantity', position: 'Position',
      fit: 'Fit', find: 'Find', close: 'Close', addCriterion: 'Add condition', found: 'Found: ',
      name: 'Nomenclature', addToBasket: 'Add to order', qty: 'Quantity', print: 'Print', csv: 'Download CSV',
      clear: 'Clear', number: 'No.', remove: 'Remove', basketEmpty: 'The order is empty.', noPicture: 'No picture',
      ops: ['equal', 'not equal', 'larger', 'smaller', 'contain', 'not contain'], notFound: 'Row not found'
    }
  };

  var E = {
    edition: null,
    lang: 'ru',
    catalogs: {},       // tree -> catalog state
    pictures: {},       // tree + '/' + number -> picture data
    files: {},          // tree + '/' + number -> [picture file, smaller file, its width, width, height]
    rowIndex: {},       // tree -> every row with its parent and chunk (search.js)
    searchIndex: {},    // tree -> the same with the characteristic values by column, once all chunks are read
    loaded: {},         // script path -> promise
    listeners: [],
  };

  E.t = function (key) { return texts[E.lang][key]; };
  E.en = function () { return E.lang === 'en'; };
  // The name of the current language, falling back to the Russian one.
  E.pick = function (ru, en) { return E.en() && en ? en : ru; };

  E.el = function (tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined && text !== null) node.textContent = String(text);
    return node;
  };
  E.clear = function (node) { while (node.firstChild) node.removeChild(node.firstChild); };
  E.byId = function (id) { return document.getElementById(id); };

  // Loads one of the edition's own scripts once; data arrive through the calls below.
  E.load = function (path) {
    if (!E.loaded[path]) {
      E.loaded[path] = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = path;
        script.onload = function () { resolve(); };
        script.onerror = function () { delete E.loaded[path]; reject(new Error(path)); };
        document.head.appendChild(script);
      });
    }
    return E.loaded[path];
  };

  // Tree table names come from the edition; only these name folders.
  E.catalog = function (tree) { return Object.prototype.hasOwnProperty.call(E.catalogs, tree) ? E.catalogs[tree] : null; };

  E.edition = function (data) {
    E.editionData = data;
    data.catalogs.forEach(function (info) {
      E.catalogs[info.tree] = { info: info, rows: new Map(), kids: new Map(), chunks: new Set(), expanded: new Set() };
    });
    E.ready = true;
    E.listeners.forEach(function (f) { f(); });
  };

  E.chunk = function (tree, number, rows, files) {
    var c = E.catalog(tree);
    if (!c) return;
    c.chunks.add(number);
    noteFiles(tree, files);
    rows.forEach(function (a) {
      // An empty item key is the usual one: name#designation.
      var row = { child: a[0], parent: a[1], name: a[2], des: a[3], kol: a[4], nameEn: a[5], desEn: a[6], lkn: a[7],
                  fnn: a[8] || a[2] + '#' + (a[3] || '_'), kids: a[9], ill: a[10], chars: a[11] || [], tree: tree };
      c.rows.set(row.child, row);
      var list = c.kids.get(row.parent);
      if (!list) c.kids.set(row.parent, list = []);
      list.push(row.child);
    });
  };

  function noteFiles(tree, files) {
    Object.keys(files || {}).forEach(function (number) { E.files[tree + '/' + number] = files[number]; });
  }

  E.picture = function (tree, number, data) { E.pictures[tree + '/' + number] = data; };
  // A part of the row index. Parts may arrive in any order and are added in theirs; the index
  // is there once all of them are.
  E.search = function (tree, data) {
    var c = E.catalog(tree);
    if (!c) return;
    var reading = c.reading || (c.reading = { next: 0, parts: {}, index: { rows: [], rowOf: new Map(), illOf: new Map() } });
    reading.parts[data.part || 0] = data;
    var index = reading.index;
    while (reading.parts[reading.next]) {
      var part = reading.parts[reading.next], rows = part.rows, n = index.rows.length / 7;
      delete reading.parts[reading.next++];
      for (var i = 0; i < rows.length; i += 7, ++n) index.rowOf.set(rows[i], n);
      if (!index.rows.length) index.rows = rows;
      else for (var k = 0; k < rows.length; ++k) index.rows.push(rows[k]);
      for (var j = 0, ill = part.ill || []; j + 1 < ill.length; j += 2) index.illOf.set(ill[j], ill[j + 1]);
      noteFiles(tree, part.pics);
    }
    if (reading.next >= (c.info.index || 1)) E.rowIndex[tree] = index;
  };
  // A row's characteristics [har, value, English value or 0: as Russian, ...]; they come with its chunk.
  E.charsOf = function (tree, child) {
    var c = E.catalog(tree), row = c && c.rows.get(child);
    return row ? row.chars : null;
  };

  E.dataPath = function (tree, file) { return 'data/' + encodeURIComponent(tree) + '/' + file; };
  E.loadChunk = function (tree, number) { return E.load(E.dataPath(tree, 't' + number + '.js')); };
  // The row index's parts are fetched side by side; each is read as a task of its own.
  E.loadRows = function (tree) {
    var c = E.catalog(tree), parts = [];
    for (var k = 0; k < (c && c.info.index || 1); ++k) parts.push(E.load(E.dataPath(tree, k ? 'search' + k + '.js' : 'search.js')));
    return Promise.all(parts);
  };
  // The search reads every row's characteristics: all chunks are read, each script a short task
  // of its own (a few at a time) so that a click meanwhile is not kept waiting, and the values
  // are gathered column by column (har -> [row numbers in display order], [values], [English
  // values, 0: as Russian]).
  E.loadSearch = function (tree) {
    var c = E.catalog(tree);
    if (!c) return Promise.reject(new Error(tree));
    if (!c.searching) {
      var k = 0;
      var next = function () {
        while (k < c.info.chunks && c.chunks.has(k)) ++k;
        return k < c.info.chunks ? E.loadChunk(tree, k++).then(next) : null;
      };
      c.searching = E.loadRows(tree).then(function () {
        return Promise.all([next(), next(), next(), next()]);
      }).then(function () {
        var index = E.rowIndex[tree], rows = index.rows, har = {};
        for (var i = 0, n = 0; i < rows.length; i += 7, ++n) {
          var row = c.rows.get(rows[i]), chars = row ? row.chars : [];
          for (var j = 0; j + 2 < chars.length; j += 3) {
            var column = har[chars[j]] || (har[chars[j]] = [[], [], []]);
            column[0].push(n); column[1].push(chars[j + 1]); column[2].push(chars[j + 2]);
          }
        }
        index.har = har;
        E.searchIndex[tree] = index;
      });
      c.searching.catch(function () { delete c.searching; });
    }
    return c.searching;
  };
  E.loadPicture = function (tree, number) {
    return E.load(E.dataPath(tree, 'p' + number + '.js')).then(function () { return E.pictures[tree + '/' + number]; });
  };
  // Starts reading an illustration's positions and fetching and decoding its picture, each
  // without waiting for the other.
  E.prefetchPicture = function (tree, number) {
    var files = E.files[tree + '/' + number];
    if (files && E.Illustration) E.Illustration.preload(files);
    var data = E.loadPicture(tree, number);
    data.catch(function () { /* shown as no picture when it is asked for */ });
    return data;
  };

  // The children of a row (-1: the roots), loading their chunk when needed.
  E.children = function (c, child) {
    if (child === -1) {
      return (c.chunks.has(0) ? Promise.resolve() : E.loadChunk(c.info.tree, 0)).then(function () { return c.kids.get(-1) || []; });
    }
    var row = c.rows.get(child);
    if (!row || !row.kids) return Promise.resolve([]);
    var wait = row.kids > 0 && !c.chunks.has(row.kids) ? E.loadChunk(c.info.tree, row.kids) : Promise.resolve();
    return wait.then(function () { return c.kids.get(child) || []; });
  };

  // Makes a row known by loading the chunks on its path (read from the row index).
  E.reveal = function (c, child) {
    return E.children(c, -1).then(function () {
      if (c.rows.has(child)) return true;
      return E.loadRows(c.info.tree).then(function () {
        // The index row of each ancestor names its parent and the chunk it is in.
        var index = E.rowIndex[c.info.tree], rows = index.rows, needed = [], at = child, steps = 0, owner = false;
        if (!index.rowOf.has(child)) return false;
        while (at !== -1 && index.rowOf.has(at) && ++steps < 10000) {
          var i = 7 * index.rowOf.get(at);
          // The nearest illustrated row on the path shows this one: its picture comes meanwhile.
          if (!owner && index.illOf.has(at)) { owner = true; E.prefetchPicture(c.info.tree, index.illOf.get(at)); }
          if (!c.chunks.has(rows[i + 2])) needed.push(rows[i + 2]);
          at = rows[i + 1];
        }
        return Promise.all(needed.map(function (k) { return E.loadChunk(c.info.tree, k); }))
          .then(function () { return c.rows.has(child); });
      });
    });
  };

  E.path = function (c, child) {
    var path = [], row = c.rows.get(child);
    while (row && path.length < 10000) { path.unshift(row); row = c.rows.get(row.parent); }
    return path;
  };

  E.rowName = function (row) { return E.pick(row.name, row.nameEn); };
  E.rowDes = function (row) { return E.pick(row.des, row.desEn); };
  E.hash = function (tree, child) { return '#/' + encodeURIComponent(tree) + (child === undefined ? '' : '/' + child); };
  E.texts = texts;
  return E;
})();
