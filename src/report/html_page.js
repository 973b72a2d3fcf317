(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('krov-data').textContent);
  var paths = data.paths;
  var texts = [];

  // The lines the page holds of file f: [[first line, [text, ...]], ...].
  function ranges(f) {
    if (!texts[f]) texts[f] = JSON.parse(document.getElementById('file-' + f).textContent);
    return texts[f];
  }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The text of line n of file f, or null when the page does not hold it.
  function lineText(f, n) {
    var held = ranges(f);
    for (var i = 0; i < held.length; i++) {
      var first = held[i][0], lines = held[i][1];
      if (n >= first && n < first + lines.length) return lines[n - first];
    }
    return null;
  }

  function renderPlace(col, place) {
    var f = place[0], from = place[1], to = place[2];
    col.textContent = '';
    col.appendChild(el('div', 'where', paths[f] + ', lines ' + from + '-' + to));
    var pre = el('pre', 'code');
    var skipped = 0;
    for (var n = Math.max(1, from - data.context); n <= to + data.context; n++) {
      var text = lineText(f, n);
      if (text === null) {
        if (n >= from && n <= to) skipped++;
        continue;
      }
      if (skipped > 0) {
        pre.appendChild(el('span', 'ln copied gap', '... ' + skipped + ' lines not shown ...\n'));
        skipped = 0;
      }
      var row = el('span', n >= from && n <= to ? 'ln copied' : 'ln');
      row.appendChild(el('span', 'no', String(n)));
      row.appendChild(document.createTextNode(text + '\n'));
      pre.appendChild(row);
    }
    col.appendChild(pre);
  }

  function renderSet(details) {
    if (details.getAttribute('data-done')) return;
    details.setAttribute('data-done', '1');
    var set = data.sets[+details.getAttribute('data-set')];
    var view = details.querySelector('.view');
    var list = el('ul', 'places');
    set.forEach(function (p) {
      var item = el('li');
      item.appendChild(el('span', 'path', paths[p[0]]));
      item.appendChild(document.createTextNode(', lines ' + p[1] + '-' + p[2]));
      list.appendChild(item);
    });
    details.insertBefore(list, view);
    for (var c = 0; c < Math.min(2, set.length); c++) {
      var box = el('div', 'col');
      var col = el('div');
      if (set.length > 2) {
        var select = el('select');
        set.forEach(function (p, i) {
          var option = el('option', null, (i + 1) + ': ' + paths[p[0]] + ':' + p[1]);
          option.value = String(i);
          select.appendChild(option);
        });
        select.value = String(c);
        select.addEventListener('change', (function (col, select) {
          return function () { renderPlace(col, set[+select.value]); };
        })(col, select));
        box.appendChild(select);
      }
      box.appendChild(col);
      view.appendChild(box);
      renderPlace(col, set[c]);
    }
  }

  var sets = Array.prototype.slice.call(document.querySelectorAll('details.ds'));
  sets.forEach(function (d) {
    d.addEventListener('toggle', function () { if (d.open) renderSet(d); });
    if (d.open) renderSet(d);
  });

  // #pair-K shows only the data sets of that pair.
  function applyHash() {
    var note = document.getElementById('filter');
    var m = /^#pair-(\d+)$/.exec(location.hash);
    var pair = m ? data.pairs[+m[1]] : null;
    if (!pair) {
      sets.forEach(function (d) { d.hidden = false; });
      note.hidden = true;
      return;
    }
    var shown = 0;
    sets.forEach(function (d) {
      var fs = d.getAttribute('data-files').split(' ');
      var show = fs.indexOf(String(pair[0])) >= 0 && fs.indexOf(String(pair[1])) >= 0;
      d.hidden = !show;
      if (show && shown++ === 0) { d.open = true; renderSet(d); }
    });
    note.hidden = false;
    note.querySelector('.what').textContent =
        paths[pair[0]] + ' and ' + paths[pair[1]] + ': ' + shown + ' data set(s)';
    document.getElementById('datasets').scrollIntoView();
  }
  window.addEventListener('hashchange', applyHash);
  applyHash();

  document.querySelectorAll('table.sortable th').forEach(function (th, column) {
    th.addEventListener('click', function () {
      var body = th.closest('table').tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      var dir = th.getAttribute('data-dir') === 'desc' ? 1 : -1;
      th.setAttribute('data-dir', dir === 1 ? 'asc' : 'desc');
      rows.sort(function (a, b) {
        var x = a.cells[column].getAttribute('data-v'), y = b.cells[column].getAttribute('data-v');
        var nx = parseFloat(x), ny = parseFloat(y);
        var r = !isNaN(nx) && !isNaN(ny) ? nx - ny : (x < y ? -1 : x > y ? 1 : 0);
        return r * dir;
      });
      rows.forEach(function (r) { body.appendChild(r); });
    });
  });
  document.body.setAttribute('data-ready', '1');
  document.body.setAttribute('data-load-ms', String(Math.round(performance.now())));
})();
