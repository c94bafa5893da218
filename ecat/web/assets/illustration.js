// The illustration with its position labels as elements over the picture, never burnt in;
// labels follow the picture through zoom (wheel, pinch, buttons) and pan.
'use strict';
ECAT.Illustration = (function (E) {
  var SVG = 'http://www.w3.org/2000/svg';
  var box, img, leaders, data = null, labels = [], scale = 1, ox = 0, oy = 0, fitted = true, decoded = Promise.resolve();
  var handlers = { click: function () {}, hover: function () {} };
  var active = new Set(), hovered = new Set(), pointers = new Map(), pinch = null;
  var over = null; // the label under the pointer
  // The box's size as a ResizeObserver last saw it: reading it from the box would make the
  // browser lay out the page just changed.
  var boxW = 0, boxH = 0;
  // Pictures fetched and decoding before their positions arrived, by file: {img, decoded}.
  var early = new Map(), EARLY = 6;

  function boxSize() {
    if (!boxW || !boxH) { boxW = box.clientWidth; boxH = box.clientHeight; }
  }

  // The pictures of a few recent illustrations, decoding; the one shown takes its own.
  function setSources(image, src, small, sw, w) {
    image.src = 'pictures/' + encodeURIComponent(src);
    if (small) image.srcset = 'pictures/' + encodeURIComponent(small) + ' ' + sw + 'w, '
      + 'pictures/' + encodeURIComponent(src) + ' ' + w + 'w';
  }

  function newImage() {
    var image = document.createElement('img');
    image.alt = '';
    image.draggable = false;
    // Decoded away from the page's thread; the labels are laid out meanwhile.
    image.decoding = 'async';
    return image;
  }

  function fit() {
    if (!data) return;
    boxSize();
    var w = boxW, h = boxH;
    scale = Math.min(w / data.w, h / data.h) || 1;
    ox = (w - data.w * scale) / 2;
    oy = (h - data.h * scale) / 2;
    fitted = true;
    layout();
  }

  function zoomAt(factor, cx, cy) {
    var next = Math.max(0.02, Math.min(40, scale * factor));
    factor = next / scale;
    ox = cx - (cx - ox) * factor;
    oy = cy - (cy - oy) * factor;
    scale = next;
    fitted = false;
    layout();
  }

  // A label's corner sits at the end of its leader; which corner (away from the pointed place) is
  // a transform set once, so no label is ever measured.
  function layout() {
    if (!data) return;
    img.style.left = ox + 'px';
    img.style.top = oy + 'px';
    img.style.width = (data.w * scale) + 'px';
    img.style.height = (data.h * scale) + 'px';
    if (data.small) img.sizes = Math.max(1, Math.round(data.w * scale * (window.devicePixelRatio || 1))) + 'px';
    labels.forEach(function (l) {
      var p = l.p, x1 = p[1] * scale + ox, y1 = p[2] * scale + oy, x2 = p[3] * scale + ox, y2 = p[4] * scale + oy;
      l.node.style.left = x2 + 'px';
      l.node.style.top = y2 + 'px';
      l.line.setAttribute('x1', x1); l.line.setAttribute('y1', y1);
      l.line.setAttribute('x2', x2); l.line.setAttribute('y2', y2);
    });
  }

  function paint() {
    labels.forEach(function (l) {
      var on = active.has(l.index), over = hovered.has(l.index);
      l.node.classList.toggle('active', on);
      l.node.classList.toggle('hover', over && !on);
      l.line.classList.toggle('active', on || over);
    });
  }

  function local(event) {
    var r = box.getBoundingClientRect();
    return { x: event.clientX - r.left, y: event.clientY - r.top };
  }

  function labelOf(node) {
    if (!node || !node.classList || !node.classList.contains('label') || node.parentNode !== box) return null;
    return labels[Number(node.dataset.index)] || null;
  }

  function bindLabels() {
    box.addEventListener('click', function (event) {
      var l = labelOf(event.target);
      if (l) { event.stopPropagation(); handlers.click(l.p); }
    });
    box.addEventListener('mouseover', function (event) {
      var l = labelOf(event.target);
      if (l && l !== over) { over = l; handlers.hover(l.p); }
    });
    box.addEventListener('mouseout', function (event) {
      var l = labelOf(event.target);
      if (l && l === over && labelOf(event.relatedTarget) !== l) { over = null; handlers.hover(null); }
    });
  }

  function bindGestures() {
    box.addEventListener('wheel', function (event) {
      if (!data) return;
      event.preventDefault();
      var at = local(event);
      zoomAt(event.deltaY < 0 ? 1.2 : 1 / 1.2, at.x, at.y);
    }, { passive: false });
    box.addEventListener('pointerdown', function (event) {
      if (!data || event.target.classList.contains('label')) return;
      box.setPointerCapture(event.pointerId);
      pointers.set(event.pointerId, local(event));
      if (pointers.size === 2) {
        var ps = Array.from(pointers.values());
        pinch = { d: Math.hypot(ps[0].x - ps[1].x, ps[0].y - ps[1].y) || 1 };
      }
    });
    box.addEventListener('pointermove', function (event) {
      if (!pointers.has(event.pointerId)) return;
      var before = pointers.get(event.pointerId), now = local(event);
      pointers.set(event.pointerId, now);
      if (pointers.size === 2 && pinch) {
        var ps = Array.from(pointers.values());
        var d = Math.hypot(ps[0].x - ps[1].x, ps[0].y - ps[1].y) || 1;
        zoomAt(d / pinch.d, (ps[0].x + ps[1].x) / 2, (ps[0].y + ps[1].y) / 2);
        pinch.d = d;
      } else if (pointers.size === 1) {
        ox += now.x - before.x;
        oy += now.y - before.y;
        fitted = false;
        layout();
      }
    });
    var up = function (event) { pointers.delete(event.pointerId); if (pointers.size < 2) pinch = null; };
    box.addEventListener('pointerup', up);
    box.addEventListener('pointercancel', up);
  }

  return {
    init: function (element, on) {
      box = element;
      handlers = on;
      bindGestures();
      bindLabels();
      E.byId('zoom-in').addEventListener('click', function () { boxSize(); zoomAt(1.25, boxW / 2, boxH / 2); });
      E.byId('zoom-out').addEventListener('click', function () { boxSize(); zoomAt(0.8, boxW / 2, boxH / 2); });
      E.byId('zoom-fit').addEventListener('click', fit);
      new ResizeObserver(function (entries) {
        var r = entries[entries.length - 1].contentRect;
        boxW = r.width;
        boxH = r.height;
        if (fitted) fit(); else layout();
      }).observe(box);
    },
    // Shows a picture's data (null: none); `owner` is the row the picture belongs to. The promise
    // is kept when the picture is decoded and can be painted.
    show: function (picture, owner) {
      var same = data === picture;
      E.byId('picture-caption').textContent = picture ? E.pick(picture.cap, picture.capEn) : (owner ? E.t('noPicture') : '');
      if (same) return decoded;
      data = picture;
      E.clear(box);
      labels = [];
      over = null;
      active.clear();
      hovered.clear();
      decoded = Promise.resolve();
      if (!picture) return decoded;
      var fetched = early.get(picture.src);
      if (fetched) {
        img = fetched.img;
      } else {
        img = newImage();
        setSources(img, picture.src, picture.small, picture.sw, picture.w);
      }
      box.appendChild(img);
      // Labels and leaders are built and placed apart from the page and go in at once; their
      // clicks and hovers are heard by the box.
      var built = document.createDocumentFragment();
      leaders = document.createElementNS(SVG, 'svg');
      leaders.setAttribute('class', 'leaders');
      built.appendChild(leaders);
      picture.pos.forEach(function (p, index) {
        var node = E.el('div', 'label', p[0]);
        node.style.transform = 'translate(' + (p[1] <= p[3] ? '0' : '-100%') + ',' + (p[2] < p[4] ? '0' : '-100%') + ')';
        node.title = p[7] || '';
        node.dataset.index = index;
        var line = document.createElementNS(SVG, 'line');
        leaders.appendChild(line);
        built.appendChild(node);
        labels.push({ p: p, node: node, line: line, index: index });
      });
      fit();
      box.appendChild(built);
      // A picture that cannot be decoded shows its labels all the same.
      decoded = fetched ? fetched.decoded : img.decode ? img.decode().catch(function () {}) : Promise.resolve();
      return decoded;
    },
    // Fetches and decodes an illustration's picture ([file, smaller file, its width, width,
    // height]) before its positions are there, at the size it will be fitted to.
    preload: function (files) {
      var src = files[0];
      if (early.has(src) || (data && data.src === src)) return;
      var image = newImage();
      if (!boxW || !boxH) { boxW = box.clientWidth; boxH = box.clientHeight; }
      if (files[1] && boxW && boxH) {
        var s = Math.min(boxW / files[3], boxH / files[4]) || 1;
        image.sizes = Math.max(1, Math.round(files[3] * s * (window.devicePixelRatio || 1))) + 'px';
      }
      setSources(image, src, files[1], files[2], files[3]);
      early.set(src, { img: image, decoded: image.decode ? image.decode().catch(function () {}) : Promise.resolve() });
      if (early.size > EARLY) early.delete(early.keys().next().value);
    },
    // Marks the labels of the positions `match` accepts as selected (or hovered).
    mark: function (match, hover) {
      var set = hover ? hovered : active;
      set.clear();
      labels.forEach(function (l) { if (match && match(l.p)) set.add(l.index); });
      paint();
    },
    position: function (match) {
      var found = labels.find(function (l) { return match(l.p); });
      return found ? found.p[0] : '';
    },
    relayout: function () { if (fitted) fit(); else layout(); },
  };
})(ECAT);
