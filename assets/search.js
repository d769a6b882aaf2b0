// KINLOOM name search, for search.htm. It runs from a folder on disk as well
// as from a web server: the index is a set of small scripts, each handing its
// data to kinloomSearchData, loaded through <script> elements only when a
// query needs them (file:// pages may not fetch). Names are only ever put on
// the page as text.
(function () {
  "use strict";

  var LIMIT = 100;
  var DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
  var VALUE = new Int8Array(128).fill(-1);
  for (var d = 0; d < DIGITS.length; d++) VALUE[DIGITS.charCodeAt(d)] = d;
  // Letters that decomposition leaves whole, as the index's ASCII keys
  // spell them.
  var FOLD = { "ł": "l", "ø": "o", "đ": "d", "æ": "ae", "œ": "oe", "ß": "ss",
               "þ": "th", "ð": "d", "ı": "i" };

  var manifest = null;
  var parts = Object.create(null);   // word key -> [word, people, ...]
  var people = Object.create(null);  // part number -> its strings
  var decoded = Object.create(null); // part number -> [{name, entry, born, died}]
  var loads = Object.create(null);   // file -> Promise
  var current = 0;                   // the newest query; older ones give way

  window.kinloomSearchData = function (kind, key, value) {
    if (kind === "i") manifest = value;
    else if (kind === "w") parts[key] = value;
    else if (kind === "p") people[key] = value;
  };

  function load(file) {
    if (!loads[file]) {
      loads[file] = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = file;
        script.onload = function () { resolve(); };
        script.onerror = function () { reject(new Error("cannot load " + file)); };
        document.head.appendChild(script);
      });
    }
    return loads[file];
  }

  function keyFile(key) {
    var name = "";
    for (var ch of key) {
      name += /^[a-z0-9]$/.test(ch) ? ch : "_" + ch.codePointAt(0).toString(16) + "_";
    }
    return "search-w-" + name + ".js";
  }

  function queryWords(text) {
    var words = text.toLowerCase().normalize("NFC").match(/[\p{L}\p{M}\p{N}]+/gu) || [];
    return words.filter(function (w, i) { return words.indexOf(w) === i; }).slice(0, 200);
  }

  // The forms a query word is looked up in: as typed, and without accents.
  function forms(word) {
    var bare = word.normalize("NFD").replace(/\p{M}/gu, "")
      .replace(/[łøđæœßþðı]/g, function (c) { return FOLD[c]; }).normalize("NFC");
    return bare === word ? [word] : [word, bare];
  }

  function keysFor(form) {
    return manifest.k.filter(function (k) { return k.startsWith(form) || form.startsWith(k); });
  }

  // Calls mark(first, end) for each run of people a word's string holds.
  function decode(s, mark) {
    var pos = 0, last = -1;
    function next() {
      var v = 0, c;
      do {
        c = VALUE[s.charCodeAt(pos++)];
        v = v * 32 + (c & 31);
      } while (c >= 32);
      return v;
    }
    while (pos < s.length) {
      var v = next();
      var first = last + Math.floor(v / 2);
      var end = first + (v % 2 ? next() + 2 : 1);
      mark(first, end);
      last = end - 1;
    }
  }

  function person(n) {
    var c = Math.floor(n / manifest.c);
    if (!decoded[c]) {
      var list = [], prev = "";
      people[c].forEach(function (s) {
        var a = s.indexOf(",", 1), b = s.indexOf(",", a + 1), z = s.indexOf(",", b + 1);
        prev = prev.slice(0, VALUE[s.charCodeAt(0)]) + s.slice(z + 1);
        var link = s.slice(1, a);
        list.push({ name: prev, page: link.indexOf("/") < 0 ? "" : link,
                    entry: link.indexOf("/") < 0 ? parseInt(link, 36) : -1,
                    born: s.slice(a + 1, b), died: s.slice(b + 1, z) });
      });
      decoded[c] = list;
    }
    return decoded[c][n % manifest.c];
  }

  // Everyone whose name has a word beginning with each query word, in index
  // order: the count and the first LIMIT.
  async function find(words) {
    await load("search-index.js");
    var wanted = [];
    words.forEach(function (w) {
      forms(w).forEach(function (f) {
        keysFor(f).forEach(function (k) { wanted.push(keyFile(k)); });
      });
    });
    await Promise.all(wanted.map(load));
    var hits = new Uint8Array(manifest.n);
    words.forEach(function (w, i) {
      var mark = function (first, end) {
        for (var n = first; n < end; n++) if (hits[n] === i) hits[n] = i + 1;
      };
      forms(w).forEach(function (f) {
        keysFor(f).forEach(function (k) {
          var list = parts[k] || [];
          for (var j = 0; j < list.length; j += 2) {
            if (list[j].startsWith(f)) decode(list[j + 1], mark);
          }
        });
      });
    });
    var count = 0, first = [];
    for (var n = 0; n < hits.length; n++) {
      if (hits[n] === words.length) {
        if (count < LIMIT) first.push(n);
        count++;
      }
    }
    var chunks = first.map(function (n) { return Math.floor(n / manifest.c); });
    await Promise.all(chunks.filter(function (c, i) { return chunks.indexOf(c) === i; })
      .map(function (c) { return load("search-p" + c + ".js"); }));
    return { count: count, people: first.map(person) };
  }

  // The person's own page where the site has one, else their family group.
  function entryLink(p) {
    if (p.page) return "people/" + p.page + ".htm";
    return "dat" + Math.floor(p.entry / manifest.e) + ".htm#" + (p.entry % manifest.e);
  }

  function show(status, list, query, found) {
    var items = found.people.map(function (p) {
      var li = document.createElement("li");
      var a = document.createElement("a");
      a.href = entryLink(p);
      a.textContent = p.name;
      li.appendChild(a);
      if (p.born || p.died) li.appendChild(document.createTextNode(" (" + p.born + "–" + p.died + ")"));
      return li;
    });
    list.replaceChildren.apply(list, items);
    var n = found.count;
    if (n === 0) status.textContent = "No name matches “" + query.trim() + "”.";
    else if (n === 1) status.textContent = "1 person found.";
    else if (n <= LIMIT) status.textContent = n + " people found.";
    else status.textContent = n + " people found; the first " + LIMIT + " are shown.";
  }

  function start() {
    var form = document.getElementById("searchForm");
    var field = document.getElementById("searchField");
    var status = document.getElementById("searchStatus");
    var list = document.getElementById("searchResults");
    var update = async function () {
      var mine = ++current;
      var query = field.value;
      var words = queryWords(query);
      try {
        history.replaceState(null, "", query ? "?q=" + encodeURIComponent(query) : location.pathname);
      } catch (e) {
        // Pages opened from disk may not change their address; the search works all the same.
      }
      if (words.length === 0) {
        list.replaceChildren();
        status.textContent = "";
        return;
      }
      status.textContent = "Searching…";
      try {
        var found = await find(words);
        if (mine === current) show(status, list, query, found);
      } catch (e) {
        if (mine === current) status.textContent = "The search index of this site could not be read.";
      }
    };
    document.getElementById("searchNoScript").hidden = true;
    form.hidden = false;
    form.addEventListener("submit", function (e) { e.preventDefault(); update(); });
    field.addEventListener("input", update);
    var q = new URLSearchParams(location.search).get("q");
    if (q) field.value = q;
    load("search-index.js").then(function () {
      if (field.value) update();
    }, function () {
      status.textContent = "The search index of this site could not be read.";
    });
  }

  start();
})();
