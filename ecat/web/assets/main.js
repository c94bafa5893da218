// The reader: routes '#/<tree>/<child>' URLs to the views, keeps tree, picture, details and
// breadcrumbs on one row, and switches the language.
'use strict';
(function (E) {
  var current = { catalog: null, child: null, picture: null, owner: null };
  // The row a click or key asked for through the URL, and when it was asked, until it is shown.
  var asked = null;

  function matcherFor(row) {
    if (!row) return null;
    return function (p) { return p[5] === row.child || (p[5] === -1 && p[6] && p[6] === row.fnn); };
  }

  // The row whose illustration a row is shown on: its own, else the nearest ancestor's.
  function pictureOwner(c, row) {
    while (row && !row.ill) row = c.rows.get(row.parent);
    return row || null;
  }

  function showCrumbs() {
    var nav = E.byId('crumbs');
    E.clear(nav);
    if (!current.catalog) return;
    var c = current.catalog, first = E.el('a', null, E.pick(c.info.name, c.info.nameEn));
    first.href = E.hash(c.info.tree);
    nav.appendChild(first);
    E.path(c, current.child).forEach(function (row) {
      nav.appendChild(E.el('span', 'sep', '›'));
      var link = E.el('a', null, E.rowName(row));
      link.href = E.hash(c.info.tree, row.child);
      nav.appendChild(link);
    });
  }

  function showDetails() {
    var c = current.catalog, row = c && current.child !== null ? c.rows.get(current.child) : null;
    var match = row && current.owner && current.owner !== row ? matcherFor(row) : null;
    E.Details.show(row, match ? E.Illustration.position(match) : '');
    E.Illustration.mark(match, false);
  }

  // Notes how long a row took from being asked for to its first painted frame with its details
  // and its decoded picture, as a performance entry that the browser's tools read.
  function noteShown(child, since) {
    if (!performance.measure || !window.requestAnimationFrame) return;
    requestAnimationFrame(function () {
      setTimeout(function () {
        try { performance.measure('ecat-row-shown', { start: since, detail: child }); } catch (e) { /* older browser */ }
      }, 0);
    });
  }

  function showPicture(row) {
    var c = current.catalog, owner = pictureOwner(c, row);
    current.owner = owner;
    // The labels are there when the promise is kept; `decoded` is kept when the picture is.
    if (!owner) return Promise.resolve({ decoded: E.Illustration.show(null, row) });
    // Labels select the owner's children, so those are loaded with the picture.
    return Promise.all([E.prefetchPicture(c.info.tree, owner.ill), E.children(c, owner.child)]).then(function (got) {
      return { decoded: current.owner === owner ? E.Illustration.show(got[0] || null, owner) : null };
    }, function () { return { decoded: E.Illustration.show(null, owner) }; });
  }

  function selectRow(child, push, since) {
    var c = current.catalog;
    if (!c || !c.rows.has(child)) return Promise.resolve();
    if (since === undefined) since = performance.now();
    var h = E.hash(c.info.tree, child);
    if (push && location.hash !== h) { asked = { child: child, since: since }; location.hash = h; return Promise.resolve(); }
    if (!push && location.hash !== h) history.replaceState(null, '', h);
    current.child = child;
    var row = c.rows.get(child);
    return Promise.all([E.Tree.select(child), showPicture(row)]).then(function (got) {
      if (current.child !== child) return;
      showCrumbs();
      showDetails();
      // The row counts as shown once its picture is decoded too; nothing waits for that.
      Promise.resolve(got[1].decoded).then(function () {
        if (current.child === child) noteShown(child, since);
      });
    });
  }

  function showHome() {
    current.catalog = null;
    current.child = null;
    E.byId('reader').hidden = true;
    var home = E.byId('home');
    home.hidden = false;
    E.clear(home);
    E.clear(E.byId('crumbs'));
    home.appendChild(E.el('h2', null, E.t('catalogs')));
    var list = E.el('ul');
    E.editionData.catalogs.forEach(function (info) {
      var item = E.el('li'), link = E.el('a', null, E.pick(info.name, info.nameEn));
      link.href = E.hash(info.tree);
      item.appendChild(link);
      if (info.page) {
        item.appendChild(document.createTextNode(' · '));
        var page = E.el('a', null, E.t('productPage'));
        page.href = 'pages/' + encodeURIComponent(info.page);
        page.target = '_blank';
        page.rel = 'noopener';
        item.appendChild(page);
      }
      list.appendChild(item);
    });
    home.appendChild(list);
    if (E.editionData.pages.length) {
      home.appendChild(E.el('h2', null, E.t('pages')));
      var pages = E.el('ul');
      E.editionData.pages.forEach(function (p) {
        var item = E.el('li'), link = E.el('a', null, p[1]);
        link.href = 'pages/' + encodeURIComponent(p[0]);
        link.target = '_blank';
        link.rel = 'noopener';
        item.appendChild(link);
        pages.appendChild(item);
      });
      home.appendChild(pages);
    }
  }

  function route(event) {
    var parts = location.hash.replace(/^#\/?/, '').split('/');
    var c = parts[0] ? E.catalog(decodeURIComponent(parts[0])) : null;
    if (!c) { showHome(); document.body.dataset.ready = 'true'; return Promise.resolve(); }
    E.byId('home').hidden = true;
    E.byId('reader').hidden = false;
    var changed = current.catalog !== c;
    current.catalog = c;
    if (changed) { current.child = null; current.owner = null; E.Illustration.show(null, null); E.Details.show(null); }
    return E.children(c, -1).then(function () {
      E.Tree.show(c);
      var child = parts[1] !== undefined && parts[1] !== '' ? Number(parts[1]) : null;
      if (child === null || !isFinite(child)) { showCrumbs(); return; }
      var since = asked && asked.child === child ? asked.since : event && event.timeStamp ? event.timeStamp : performance.now();
      asked = null;
      return E.reveal(c, child).then(function (known) {
        if (known) return selectRow(child, false, since);
        E.byId('details-title').textContent = E.t('notFound');
      });
    }).then(function () {
      // A picture shown lays its labels out itself; only a reader just shown may have a new size.
      if (changed) E.Illustration.relayout();
      if (!document.body.dataset.ready && performance.mark) performance.mark('ecat-tree-shown');
      document.body.dataset.ready = 'true';
      // The row index serves row URLs and the search: read as soon as the tree is shown.
      setTimeout(function () { E.loadRows(c.info.tree); }, 0);
    });
  }

  function applyTexts() {
    document.documentElement.lang = E.lang;
    E.byId('home-link').textContent = E.t('catalogs');
    E.byId('search-button').textContent = E.t('search');
    E.byId('basket-button').textContent = E.t('basket') + ' (' + E.Basket.count() + ')';
    E.byId('zoom-fit').textContent = E.t('fit');
    E.byId('search-title').textContent = E.t('search');
    E.byId('criterion-add').textContent = E.t('addCriterion');
    E.byId('search-run').textContent = E.t('find');
    E.byId('search-close').textContent = E.t('close');
    E.byId('qty-label').textContent = E.t('qty');
    E.byId('order-add').textContent = E.t('addToBasket');
    E.byId('basket-print').textContent = E.t('print');
    E.byId('basket-csv').textContent = E.t('csv');
    E.byId('basket-clear').textContent = E.t('clear');
    E.byId('basket-close').textContent = E.t('close');
    E.byId('lang-ru').setAttribute('aria-pressed', E.lang === 'ru');
    E.byId('lang-en').setAttribute('aria-pressed', E.lang === 'en');
    document.title = current.catalog ? E.pick(current.catalog.info.name, current.catalog.info.nameEn) : E.t('catalogs');
  }

  function setLanguage(lang) {
    E.lang = lang;
    try { localStorage.setItem('ecat-lang', lang); } catch (e) { /* storage refused */ }
    applyTexts();
    E.Search.relabel();
    if (!E.byId('basket-panel').hidden) E.Basket.render();
    if (!current.catalog) { showHome(); return; }
    E.Tree.refresh();
    if (current.picture !== undefined && current.owner) {
      var data = E.pictures[current.catalog.info.tree + '/' + current.owner.ill];
      E.byId('picture-caption').textContent = data ? E.pick(data.cap, data.capEn) : '';
    }
    showCrumbs();
    showDetails();
  }

  function start() {
    var stored = null;
    try { stored = localStorage.getItem('ecat-lang'); } catch (e) { /* storage refused */ }
    E.lang = stored === 'en' || stored === 'ru' ? stored : E.editionData.lang;
    E.Tree.init(E.byId('tree'), {
      select: function (child, push) { selectRow(child, push); },
      hover: function (child) {
        var c = current.catalog;
        E.Illustration.mark(child !== null && c ? matcherFor(c.rows.get(child)) : null, true);
      },
    });
    E.Illustration.init(E.byId('picture'), {
      click: function (p) {
        var c = current.catalog, owner = current.owner;
        if (!c || !owner) return;
        var hit = (c.kids.get(owner.child) || []).find(function (child) { return matcherFor(c.rows.get(child))(p); });
        if (hit !== undefined) selectRow(hit, true);
      },
      hover: function (p) {
        var c = current.catalog, owner = current.owner, hit = null;
        if (p && c && owner) {
          var found = (c.kids.get(owner.child) || []).find(function (child) { return matcherFor(c.rows.get(child))(p); });
          if (found !== undefined) hit = found;
        }
        E.Tree.hover(hit);
        E.Illustration.mark(p ? function (q) { return q === p; } : null, true);
      },
    });
    E.Search.init({ tree: function () { return current.catalog ? current.catalog.info.tree : null; } });
    E.Basket.init({ changed: function () { E.byId('basket-button').textContent = E.t('basket') + ' (' + E.Basket.count() + ')'; } });
    E.byId('search-button').addEventListener('click', function () { E.Search.open(); });
    E.byId('basket-button').addEventListener('click', function () { E.Basket.open(); });
    E.byId('lang-ru').addEventListener('click', function () { setLanguage('ru'); });
    E.byId('lang-en').addEventListener('click', function () { setLanguage('en'); });
    E.byId('order-add').addEventListener('click', function () {
      var c = current.catalog, row = c && current.child !== null ? c.rows.get(current.child) : null;
      if (row) E.Basket.add(row, E.byId('order-qty').value);
    });
    window.addEventListener('hashchange', route);
    applyTexts();
    route().then(applyTexts);
  }

  if (E.ready) start();
  else E.listeners.push(function () { if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start); else start(); });
})(ECAT);
