// The item details list: designation, LKN, quantity, position on the shown picture and the
// characteristics with their units, as the desktop browser lists them.
'use strict';
ECAT.Details = (function (E) {
  function line(list, name, value) {
    var item = E.el('li');
    item.appendChild(E.el('span', 'name', name));
    item.appendChild(document.createTextNode(' '));
    item.appendChild(E.el('span', 'value', value));
    list.appendChild(item);
  }

  return {
    show: function (row, position) {
      var list = E.byId('details');
      E.clear(list);
      E.byId('details-title').textContent = row ? E.rowName(row) : '';
      E.byId('order-box').hidden = !row;
      if (!row) return;
      var des = E.rowDes(row);
      if (des) line(list, E.t('designation'), des);
      if (row.lkn) line(list, E.t('lkn'), row.lkn);
      if (row.kol) line(list, E.t('quantity'), row.kol);
      if (position) line(list, E.t('position'), position);
      var har = E.editionData.har, chars = E.charsOf(row.tree, row.child) || [];
      for (var i = 0; i + 2 < chars.length; i += 3) {
        var entry = har[chars[i]];
        if (!entry) continue;
        var value = E.en() && chars[i + 2] !== 0 ? chars[i + 2] : chars[i + 1];
        if (!value || !String(value).trim()) continue;
        var unit = E.en() ? entry[3] : entry[2];
        line(list, E.en() ? entry[1] : entry[0], unit ? value + ' ' + unit : value);
      }
    }
  };
})(ECAT);
