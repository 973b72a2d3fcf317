(function () {
  'use strict';
  // Clusters of the class page: submissions joined by pairs at or above the
  // threshold the reader sets (a pair joins two clusters into one).
  var data = JSON.parse(document.getElementById('krov-class').textContent);
  var names = data.names;
  var pairs = data.pairs;  // [a, b, similarity in thousandths], best first
  var slider = document.getElementById('cluster-threshold');
  var shown = document.getElementById('cluster-value');
  var list = document.getElementById('clusters');
  var summary = document.getElementById('cluster-summary');
  var line = document.getElementById('hist-threshold');

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function root(parent, x) {
    while (parent[x] !== x) { parent[x] = parent[parent[x]]; x = parent[x]; }
    return x;
  }

  function render() {
    var threshold = +slider.value * 10;  // thousandths
    shown.textContent = slider.value + '%';
    if (line) {
      var x = data.histogram.left + data.histogram.width * (+slider.value) / 100;
      line.setAttribute('x1', String(x));
      line.setAttribute('x2', String(x));
    }
    var parent = [];
    for (var i = 0; i < names.length; i++) parent.push(i);
    var best = {};
    var links = {};
    pairs.forEach(function (p) {
      if (p[2] < threshold) return;
      var a = root(parent, p[0]), b = root(parent, p[1]);
      if (a !== b) parent[a] = b;
    });
    var groups = {};
    pairs.forEach(function (p) {
      if (p[2] < threshold) return;
      var r = root(parent, p[0]);
      best[r] = Math.max(best[r] || 0, p[2]);
      links[r] = (links[r] || 0) + 1;
    });
    for (var m = 0; m < names.length; m++) {
      var r = root(parent, m);
      if (!links[r]) continue;
      (groups[r] = groups[r] || []).push(m);
    }
    var clusters = Object.keys(groups).map(function (r) {
      return { members: groups[r], best: best[r], links: links[r] };
    });
    clusters.sort(function (x, y) {
      return y.members.length - x.members.length || y.best - x.best;
    });
    list.textContent = '';
    var inClusters = 0;
    clusters.forEach(function (c) {
      inClusters += c.members.length;
      var item = el('li');
      var who = c.members.map(function (m) { return names[m]; }).sort();
      item.appendChild(el('span', 'members', who.join(', ')));
      item.appendChild(document.createTextNode(' '));
      item.appendChild(el('span', 'link', '(' + c.members.length + ' submissions, ' + c.links +
          ' pair(s), best ' + (c.best / 10).toFixed(1) + '%)'));
      list.appendChild(item);
    });
    summary.textContent = clusters.length + ' cluster(s), ' + inClusters +
        ' submission(s) in them, at ' + slider.value + '% or more.';
  }

  slider.addEventListener('input', render);
  render();
  document.body.setAttribute('data-class-ready', '1');
})();
