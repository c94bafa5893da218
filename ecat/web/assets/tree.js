// The structure tree as a virtual list: only the rows in view exist as elements, so a branch of
// any size opens as fast as a small one. Keys: arrows, Home/End, Enter; expand and collapse.
'use strict';
ECAT.Tree = (function (E) {
  var ROW = 22;
  var box, space, catalog = null, visible = [], depth = new Map(), place = new Map(), selected = null, hovered = null;
  var drawn = ''; // the range of rows that exist as elements
  var shown = new Map(); // child -> {node, key: its look, index} of the rows that exist as elements
  // The scroll position and the height of the view as last seen, so that drawing rows never asks
  // the browser to lay out the page it has just changed.
  var top = 0, viewHeight = 0;

  function height() { return viewHeight || (viewHeight = box.clientHeight); }
  function scrollTop(value) { box.scrollTop = value; top = value; }
  var handlers = { select: function () {}, hover: function () {} };

  function flatten() {
    visible = [];
    depth = new Map();
    place = new Map();
    if (!catalog) return;
    (function walk(parent, level) {
      (catalog.kids.get(parent) || []).forEach(function (child) {
        place.set(child, visible.length);
        visible.push(child);
        depth.set(child, level);
        if (catalog.expanded.has(child)) walk(child, level + 1);
      });
    })(-1, 0);
  }

  function range() {
    var first = Math.max(0, Math.floor(top / ROW) - 5);
    return [first, Math.min(visible.length, first + Math.ceil(height() / ROW) + 10)];
  }

  // What a row element shows besides its place: a row whose look is the same is kept, moved if
  // need be, so its texts are not laid out again.
  function look(child) {
    return E.lang + ':' + depth.get(child) + ':' + catalog.expanded.has(child) + ':' + (child === selected);
  }

  function render() {
    space.style.height = (visible.length * ROW) + 'px';
    var span = range(), first = span[0], last = span[1], next = new Map(), order = [];
    drawn = first + ':' + last;
    for (var i = first; i < last; ++i) {
      var child = visible[i], key = look(child), old = shown.get(child);
      var node = old && old.key === key ? old.node : rowElement(child, i);
      if (node === (old && old.node) && old.index !== i) node.style.top = (i * ROW) + 'px';
      node.classList.toggle('hover', child === hovered);
      next.set(child, { node: node, key: key, index: i });
      order.push(node);
    }
    shown.forEach(function (old, child) {
      var kept = next.get(child);
      if (!kept || kept.node !== old.node) old.node.remove();
    });
    // Kept rows stay where they are in the list; new ones go in between them in display order.
    var at = space.firstChild;
    order.forEach(function (node) {
      if (node === at) at = at.nextSibling;
      else space.insertBefore(node, at);
    });
    shown = next;
    if (selected !== null) box.setAttribute('aria-activedescendant', 'r-' + selected);
  }

  function rowElement(child, index) {
    var row = catalog.rows.get(child);
    var node = E.el('div', 'row');
    node.id = 'r-' + child;
    node.dataset.child = child;
    node.setAttribute('role', 'treeitem');
    node.setAttribute('aria-level', depth.get(child) + 1);
    node.style.top = (index * ROW) + 'px';
    node.style.paddingLeft = (depth.get(child) * 16 + 2) + 'px';
    var open = catalog.expanded.has(child);
    if (row.kids) node.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (child === selected) { node.classList.add('selected'); node.setAttribute('aria-selected', 'true'); }
    if (child === hovered) node.classList.add('hover');
    var toggle = E.el('span', 'toggle', row.kids ? (open ? '▾' : '▸') : '');
    node.appendChild(toggle);
    node.appendChild(E.el('span', 'name', E.rowName(row)));
    var des = E.rowDes(row);
    if (des) node.appendChild(E.el('span', 'des', des));
    if (row.kol) node.title = E.t('quantity') + ' ' + row.kol;
    return node;
  }

  // Hover changes only classes: rebuilding rows under the pointer would lose its events.
  function paintHover() {
    space.querySelectorAll('.row').forEach(function (node) {
      node.classList.toggle('hover', Number(node.dataset.child) === hovered);
    });
  }

  function setExpanded(child, open) {
    if (open) {
      return E.children(catalog, child).then(function () { catalog.expanded.add(child); flatten(); render(); });
    }
    catalog.expanded.delete(child);
    flatten();
    render();
    return Promise.resolve();
  }

  function scrollTo(child) {
    var index = place.has(child) ? place.get(child) : -1;
    if (index < 0) return;
    // The list's height first, or the browser would clamp the new scroll position to the old one.
    space.style.height = (visible.length * ROW) + 'px';
    var at = index * ROW;
    if (at < top) scrollTop(at);
    else if (at + ROW > top + height()) scrollTop(at + ROW - height());
  }

  function move(child, push) {
    if (child === undefined || child === null) return;
    handlers.select(child, push);
  }

  function onKey(event) {
    if (!catalog || !visible.length) return;
    var index = selected === null || !place.has(selected) ? -1 : place.get(selected);
    var row = selected === null ? null : catalog.rows.get(selected);
    var page = Math.max(1, Math.floor(height() / ROW) - 1);
    switch (event.key) {
      case 'ArrowDown': move(visible[Math.min(visible.length - 1, index + 1)]); break;
      case 'ArrowUp': move(visible[Math.max(0, index - 1)]); break;
      case 'PageDown': move(visible[Math.min(visible.length - 1, index + page)]); break;
      case 'PageUp': move(visible[Math.max(0, index - page)]); break;
      case 'Home': move(visible[0]); break;
      case 'End': move(visible[visible.length - 1]); break;
      case 'ArrowRight':
        if (row && row.kids) {
          if (!catalog.expanded.has(row.child)) setExpanded(row.child, true);
          else move((catalog.kids.get(row.child) || [])[0]);
        }
        break;
      case 'ArrowLeft':
        if (row && catalog.expanded.has(row.child)) setExpanded(row.child, false);
        else if (row && row.parent !== -1) move(row.parent);
        break;
      case 'Enter':
        if (row && row.kids) setExpanded(row.child, !catalog.expanded.has(row.child));
        break;
      default: return;
    }
    event.preventDefault();
  }

  function rowOf(event) {
    var node = event.target.closest ? event.target.closest('.row') : null;
    return node ? Number(node.dataset.child) : null;
  }

  return {
    init: function (element, on) {
      box = element;
      space = box.querySelector('.tree-space');
      handlers = on;
      // A scroll the selection made has its rows drawn already.
      box.addEventListener('scroll', function () {
        top = box.scrollTop;
        var span = range();
        if (span[0] + ':' + span[1] !== drawn) render();
      });
      box.addEventListener('keydown', onKey);
      box.addEventListener('click', function (event) {
        var child = rowOf(event);
        if (child === null) return;
        if (event.target.classList.contains('toggle')) setExpanded(child, !catalog.expanded.has(child));
        else move(child, true);
        box.focus({ preventScroll: true });
      });
      box.addEventListener('dblclick', function (event) {
        var child = rowOf(event);
        if (child !== null && catalog.rows.get(child).kids) setExpanded(child, !catalog.expanded.has(child));
      });
      box.addEventListener('mousemove', function (event) {
        var child = rowOf(event);
        if (child !== hovered) { hovered = child; handlers.hover(child); paintHover(); }
      });
      box.addEventListener('mouseleave', function () { hovered = null; handlers.hover(null); paintHover(); });
      new ResizeObserver(function (entries) {
        viewHeight = entries[entries.length - 1].contentRect.height;
        if (catalog) render();
      }).observe(box);
    },
    show: function (c) {
      // Another row of the shown catalog: select() redraws what changes.
      if (catalog === c && visible.length) return;
      if (catalog !== c) {
        // Another catalog's rows may have the same numbers: none of its elements is kept.
        catalog = c; selected = null; scrollTop(0);
        E.clear(space);
        shown = new Map();
      }
      flatten();
      render();
    },
    // Selects a known row: its ancestors are opened (their chunks loaded) and it is scrolled into view.
    select: function (child) {
      var path = E.path(catalog, child);
      var opening = path.slice(0, -1).filter(function (row) { return !catalog.expanded.has(row.child); });
      return Promise.all(opening.map(function (row) { return E.children(catalog, row.child); })).then(function () {
        opening.forEach(function (row) { catalog.expanded.add(row.child); });
        selected = child;
        if (opening.length) flatten();
        scrollTo(child);
        render();
      });
    },
    // A row hovered on the picture is marked in the tree.
    hover: function (child) { hovered = child; if (catalog) paintHover(); },
    selected: function () { return selected; },
    refresh: function () { if (catalog) render(); },
  };
})(ECAT);
